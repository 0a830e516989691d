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

// Runs the browser headless on the page with the extra arguments; kills it after 120 s.
inline ChromiumResult RunChromium(const std::filesystem::path& page,
                                  const std::vector<std::string>& extra) {
  const TempDir scratch;
  std::vector<std::string> arguments = {
      FindChromium(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--user-data-dir=" + scratch.File("profile")};
  if (geteuid() == 0) arguments.push_back("--no-sandbox");
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  arguments.push_back("file://" + std::filesystem::absolute(page).string());
  const std::string out = scratch.File("stdout");
  const std::string err = scratch.File("stderr");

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

// The page as the browser holds it after parsing (the serialised DOM); "" when the run failed
// (a test failure is recorded then, with the browser's standard error).
inline std::string RenderedDom(const std::filesystem::path& page) {
  const ChromiumResult result = RunChromium(page, {"--dump-dom"});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  return result.exit_status == 0 ? result.standard_output : "";
}

// Writes a PNG screenshot of the page at the window width and height; true when the file is there
// (a test failure is recorded otherwise).
inline bool RenderScreenshot(const std::filesystem::path& page, const std::filesystem::path& png,
                             int width, int height) {
  std::filesystem::remove(png);
  const ChromiumResult result = RunChromium(
      page, {"--hide-scrollbars", "--window-size=" + std::to_string(width) + "," +
                                      std::to_string(height),
             "--screenshot=" + std::filesystem::absolute(png).string()});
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

// Whether the bytes begin with the PNG signature.
inline bool IsPng(std::string_view bytes) {
  return bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_EXPORT_HEADLESS_CHROMIUM_H_
