// SPDX-License-Identifier: MIT
// Rendering a web page in headless Chromium for the tests of the exported pages: the page's text
// after the browser has parsed it (--dump-dom) and a screenshot (--screenshot). A test calls
// TORVIK_SKIP_WITHOUT_CHROMIUM() first, so it is skipped (CTest's skip status) where no browser is
// installed. The browser is found as $TORVIK_CHROMIUM, else "chromium" or "chromium-browser" on
// PATH. Each render gets a fresh profile directory, no network, no first-run or update work, and
// --no-sandbox only when running as root (where Chromium refuses to start without it).
#ifndef TORVIK_TESTS_EXPORT_HEADLESS_CHROMIUM_H_
#define TORVIK_TESTS_EXPORT_HEADLESS_CHROMIUM_H_

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace torvik::testing {

// The browser's path, or "" when there is none.
inline std::string FindChromium() {
  if (const char* given = std::getenv("TORVIK_CHROMIUM"); given != nullptr && *given != '\0') {
    return access(given, X_OK) == 0 ? given : "";
  }
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    for (const char* name : {"chromium", "chromium-browser"}) {
      const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return "";
}

#define TORVIK_SKIP_WITHOUT_CHROMIUM()                                                        \
  do {                                                                                        \
    if (::torvik::testing::FindChromium().empty()) {                                          \
      GTEST_SKIP() << "Chromium is not installed (apt-get install chromium "                  \
                      "fonts-ipafont-gothic, or set TORVIK_CHROMIUM): the page is not rendered"; \
    }                                                                                         \
  } while (false)

struct ChromiumResult {
  int exit_status = -1;  // 128 + signal when killed (also after the time limit)
  std::string standard_output;
  std::string standard_error;
};

// Runs the browser headless on the page (its address followed by the fragment) with the extra
// arguments; kills it after 120 s.
inline ChromiumResult RunChromium(const std::filesystem::path& page,
                                  const std::vector<std::string>& extra,
                                  const std::string& fragment = "") {
  const TempDir scratch;
  std::vector<std::string> arguments = {
      FindChromium(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--user-data-dir=" + scratch.File("profile")};
  if (geteuid() == 0) arguments.push_back("--no-sandbox");
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  arguments.push_back("file://" + std::filesystem::absolute(page).string() + fragment);
  const std::string out = scratch.File("stdout");
  const std::string err = scratch.File("stderr");

  std::fflush(nullptr);  // the child must not write out what the test has buffered
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (freopen(out.c_str(), "w", stdout) == nullptr || freopen(err.c_str(), "w", stderr) == nullptr ||
        freopen("/dev/null", "r", stdin) == nullptr) {
      _exit(127);
    }
    setenv("HOME", scratch.path().c_str(), 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ChromiumResult result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.standard_output = scratch.Read("stdout");
  result.standard_error = scratch.Read("stderr");
  return result;
}

// The page as the browser holds it after parsing and after its scripts ran (the serialised DOM),
// opened with the address's fragment (such as "#sort=-bounty"); "" when the run failed (a test
// failure is recorded then, with the browser's standard error).
inline std::string RenderedDom(const std::filesystem::path& page, const std::string& fragment = "") {
  const ChromiumResult result = RunChromium(page, {"--dump-dom"}, fragment);
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  return result.exit_status == 0 ? result.standard_output : "";
}

// A page that shows the page in a frame of the given size. Headless Chromium lays a window out
// at least 500 pixels wide, whatever its size, so a phone's width is only had in a frame.
inline std::string FramePage(const std::filesystem::path& page, int width, int height) {
  return "<!DOCTYPE html><html><body style=\"margin: 0\"><iframe src=\"file://" +
         std::filesystem::absolute(page).string() + "\" style=\"display: block; border: 0; width: " +
         std::to_string(width) + "px; height: " + std::to_string(height) +
         "px\"></iframe></body></html>\n";
}

// Writes a PNG screenshot of the page laid out at the width and height (in the dark colour
// scheme with `dark`); true when the file is there (a test failure is recorded otherwise).
inline bool RenderScreenshot(const std::filesystem::path& page, const std::filesystem::path& png,
                             int width, int height, bool dark = false) {
  std::filesystem::remove(png);
  const TempDir frame;
  frame.Write("frame.html", FramePage(page, width, height));
  std::vector<std::string> arguments = {
      "--hide-scrollbars",
      "--window-size=" + std::to_string(width) + "," + std::to_string(height),
      "--screenshot=" + std::filesystem::absolute(png).string()};
  if (dark) arguments.push_back("--force-dark-mode");
  const ChromiumResult result = RunChromium(frame.File("frame.html"), arguments);
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  const bool written = std::filesystem::exists(png) && std::filesystem::file_size(png) > 0;
  EXPECT_TRUE(written) << png << " was not written\n" << result.standard_error;
  return written;
}

// Prints the page to a PDF file as the browser's print does (A4 and the page's print style);
// true when the file is there (a test failure is recorded otherwise).
inline bool RenderPdf(const std::filesystem::path& page, const std::filesystem::path& pdf) {
  std::filesystem::remove(pdf);
  const ChromiumResult result = RunChromium(
      page, {"--no-pdf-header-footer", "--print-to-pdf=" + std::filesystem::absolute(pdf).string()});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  const bool written = std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0;
  EXPECT_TRUE(written) << pdf << " was not written\n" << result.standard_error;
  return written;
}

// The test's own check of a laid-out page (never shipped with it), run on the page in a frame of
// each width: every text at least 12 CSS pixels as drawn (an SVG text's size times its scale on
// the screen) and of a contrast of 4.5:1 at least against what it stands on, every chart's line
// and bar of 3:1; no two labels of a chart overlapping, and none reaching out of its chart; no
// table cell on more than one line (a name broken); the page no wider than the frame (only a
// table's own box scrolls sideways). Writes one line per frame, "WIDTH: N labels, M texts, dark"
// (or "light": the page's background), and one line per fault, "WIDTH: ...", into
// <pre id="result">.
inline constexpr std::string_view kLayoutCheck = R"js(
function luminance(colour) {
  var c = colour.match(/[\d.]+/g).slice(0, 3).map(function (v) {
    v = Number(v) / 255;
    return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
  });
  return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}
function contrast(a, b) {
  var x = luminance(a), y = luminance(b);
  return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05);
}
function opaque(colour) {
  var alpha = colour.match(/[\d.]+/g)[3];
  return alpha === undefined || Number(alpha) > 0;
}
function background(view, element) {
  for (var e = element; e; e = e.parentElement) {
    var colour = view.getComputedStyle(e).backgroundColor;
    if (opaque(colour)) return colour;
  }
  return "rgb(255, 255, 255)";
}
function check(doc, width) {
  var faults = [], texts = 0, labels = 0;
  var view = doc.defaultView;
  var walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT);
  for (var node = walker.nextNode(); node; node = walker.nextNode()) {
    var element = node.parentElement;
    if (!node.textContent.trim() || element.closest("script, style, title")) continue;
    var style = view.getComputedStyle(element);
    if (style.display === "none" || style.visibility === "hidden") continue;
    var size = parseFloat(style.fontSize);
    if (element instanceof view.SVGElement && element.getScreenCTM()) {
      size *= Math.abs(element.getScreenCTM().a);
    }
    texts++;
    if (size < 11.99) faults.push("text of " + size.toFixed(1) + " px: " + node.textContent);
    var ink = element instanceof view.SVGElement ? style.fill : style.color;
    var ratio = contrast(ink, background(view, element));
    if (ratio < 4.5) faults.push("text of contrast " + ratio.toFixed(2) + ": " + node.textContent);
  }
  doc.querySelectorAll("svg.chart .line, svg.chart .bar").forEach(function (mark) {
    var style = view.getComputedStyle(mark);
    var ratio = contrast(mark.classList.contains("bar") ? style.fill : style.stroke,
                         background(view, mark));
    if (ratio < 3) faults.push("a line or bar of contrast " + ratio.toFixed(2));
  });
  doc.querySelectorAll("svg.chart").forEach(function (svg) {
    var box = svg.getBoundingClientRect();
    var shown = [];
    svg.querySelectorAll("text").forEach(function (text) {
      if (view.getComputedStyle(text).display === "none") return;
      var r = text.getBoundingClientRect();
      if (r.width === 0) return;
      shown.push([text.textContent, r]);
      if (r.left < box.left - 0.5 || r.right > box.right + 0.5 || r.top < box.top - 0.5 ||
          r.bottom > box.bottom + 0.5) {
        faults.push("label out of its chart: " + text.textContent);
      }
    });
    labels += shown.length;
    for (var i = 0; i < shown.length; i++) {
      for (var j = i + 1; j < shown.length; j++) {
        var a = shown[i][1], b = shown[j][1];
        if (a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 &&
            b.top < a.bottom - 0.5) {
          faults.push("labels overlap: " + shown[i][0] + " / " + shown[j][0]);
        }
      }
    }
  });
  doc.querySelectorAll("td, th").forEach(function (cell) {
    var range = doc.createRange();
    range.selectNodeContents(cell);
    var lines = {};
    Array.prototype.forEach.call(range.getClientRects(), function (r) {
      if (r.width > 0) lines[Math.round(r.top)] = true;
    });
    if (Object.keys(lines).length > 1) faults.push("a cell on two lines: " + cell.textContent);
  });
  if (doc.documentElement.scrollWidth > width + 1) {
    faults.push("the page is " + doc.documentElement.scrollWidth + " px wide");
  }
  var scheme = luminance(background(view, doc.body)) < 0.1 ? "dark" : "light";
  var out = [width + ": " + labels + " labels, " + texts + " texts, " + scheme];
  faults.forEach(function (fault) { out.push(width + ": " + fault); });
  return out;
}
window.addEventListener("load", function () {
  var out = [];
  document.querySelectorAll("iframe").forEach(function (frame) {
    out = out.concat(check(frame.contentDocument, frame.offsetWidth));
  });
  document.getElementById("result").textContent = out.join("\n");
});
)js";

// What kLayoutCheck finds on the page at each width: a line per width, then one per fault; a
// test failure and nothing when the browser fails.
inline std::vector<std::string> LayoutCheck(const std::filesystem::path& page,
                                            const std::vector<int>& widths, bool dark = false) {
  const TempDir frames;
  std::string html = "<!DOCTYPE html><html><body style=\"margin: 0\"><pre id=\"result\"></pre>\n";
  for (int width : widths) {
    html += "<iframe src=\"file://" + std::filesystem::absolute(page).string() +
            "\" style=\"display: block; border: 0; width: " + std::to_string(width) +
            "px; height: 900px\"></iframe>\n";
  }
  html += "<script>" + std::string(kLayoutCheck) + "</script></body></html>\n";
  frames.Write("frames.html", html);
  std::vector<std::string> extra = {"--dump-dom", "--allow-file-access-from-files",
                                    "--window-size=2000,900"};
  if (dark) extra.push_back("--force-dark-mode");
  const ChromiumResult result = RunChromium(frames.File("frames.html"), extra);
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  const std::string& dom = result.standard_output;
  const std::size_t start = dom.find("<pre id=\"result\">");
  const std::size_t end = dom.find("</pre>", start);
  std::vector<std::string> lines;
  if (start == std::string::npos || end == std::string::npos) {
    ADD_FAILURE() << "no result in\n" << dom;
    return lines;
  }
  std::stringstream text(dom.substr(start + 17, end - start - 17));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// Whether the bytes begin with the PNG signature.
inline bool IsPng(std::string_view bytes) {
  return bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_EXPORT_HEADLESS_CHROMIUM_H_
