// A whole process run once as a person runs it, for the benchmarks that
// time the command with its start-up: its wall time and its peak memory.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct Timing {
  double ms = 0;
  long peakKiB = 0;
};

// Runs `arguments` (the program's path first) with standard output into
// `output` and standard error into /dev/null, and waits for it.  A program
// that cannot be started or does not end with status 0 ends the benchmark
// (status 2), saying which.
inline Timing Run(const std::vector<std::string>& arguments, const char* output = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::exit(2);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s %s failed\n", argv[0], argv.size() > 2 ? argv[1] : "");
    std::exit(2);
  }
  return {ms, usage.ru_maxrss};
}

// Writes the rows every command benchmark imports: 32767 cards as
// tab-separated text, the most a card file holds.
inline void WriteFullRows(const std::string& path) {
  std::ofstream out(path);
  for (int i = 0; i < 32767; ++i) out << "word " << i << "\tmeaning of word " << i << "\n";
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace bench
