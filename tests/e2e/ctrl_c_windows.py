#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Ctrl-C in the middle of a run of torvik.exe on a console (under Wine, which gives a program a
# console on a terminal and turns the terminal's Ctrl-C into the console's event): the run ends
# with STATUS_CONTROL_C_EXIT (0xC000013A, of which a POSIX parent sees the low byte, 58), its
# pending temporary file removed and PILOT.TXT as it was.
# Usage: ctrl_c_windows.py WINE TORVIK_EXE EXAMPLES_DIR
import os
import pty
import select
import shutil
import sys
import tempfile
import time

wine, exe, examples = sys.argv[1:4]
work = tempfile.mkdtemp(prefix="torvik-ctrl-c-")
try:
    data = open(os.path.join(examples, "ZEBO.DAT"), "rb").read()
    names = ["Z%04d.DAT" % i for i in range(2000)]
    for name in names:
        with open(os.path.join(work, name), "wb") as out:
            out.write(data)
    old = b"the PILOT.TXT of an earlier run\r\n"
    with open(os.path.join(work, "PILOT.TXT"), "wb") as out:
        out.write(old)

    pid, terminal = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.execvp(wine, [wine, exe] + names)
    shown = b""
    deadline = time.monotonic() + 120
    # The rows of the data files appear while PILOT.TXT is being written: then Ctrl-C.
    while shown.count(b"|") < 40 and time.monotonic() < deadline:
        ready, _, _ = select.select([terminal], [], [], 1)
        if ready:
            try:
                shown += os.read(terminal, 65536)
            except OSError:
                break
    leftovers_while = [n for n in os.listdir(work) if n.startswith(".PILOT.TXT.torvik-")]
    os.write(terminal, b"\x03")
    status = None
    while status is None:
        ready, _, _ = select.select([terminal], [], [], 1)
        try:
            if ready:
                os.read(terminal, 65536)
        except OSError:
            pass  # the terminal's last writer has gone
        done, waited = os.waitpid(pid, os.WNOHANG)
        if done:
            status = waited
    code = os.waitstatus_to_exitcode(status)
    failures = []
    if not leftovers_while:
        failures.append("no temporary file while PILOT.TXT was being written")
    if code != 0xC000013A & 0xFF:
        failures.append("exit status %d, not 58 (0xC000013A)" % code)
    left = [n for n in os.listdir(work) if n.startswith(".PILOT.TXT.torvik-")]
    if left:
        failures.append("temporary files left: %s" % left)
    if open(os.path.join(work, "PILOT.TXT"), "rb").read() != old:
        failures.append("PILOT.TXT changed")
    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("Ctrl-C ended the run with 0xC000013A and left PILOT.TXT as it was")
    sys.exit(1 if failures else 0)
finally:
    shutil.rmtree(work, ignore_errors=True)
