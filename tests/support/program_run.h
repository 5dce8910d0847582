#pragma once

// Runs a program as a child with its standard descriptors chosen one by one (a file, or closed),
// in a folder of the test's, and says how it ended: the one way the tests start a program.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include <read_file.h>

struct ProgramRun {
  std::vector<std::string> command;  // the program's path first
  std::string folder;                // where it runs
  // Files for descriptors 0, 1 and 2; an empty name leaves that descriptor closed.
  std::string input = "/dev/null";
  std::string output;
  std::string errors;
  // Whether the output file is read back into ProgramEnd::out (not when it is a device, say).
  bool read_output = true;
  // Set in its environment, and taken out of it.
  std::vector<std::pair<std::string, std::string>> environment;
  std::vector<std::string> unset;
  // Signals the program starts with ignored, as under nohup.
  std::vector<int> ignored;
  // Another user to run as (a test run as root): user and group ids, and the groups it is in.
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;
  bool as_other_user = false;
};

struct ProgramEnd {
  int status = -1;  // exit status; -1 when a signal ended it
  int signal = 0;   // the signal that ended it
  std::string out;  // what it wrote to its output and error files
  std::string err;
};

inline ProgramEnd run_program(ProgramRun run) {
  std::vector<char *> argv;
  for (std::string &argument : run.command) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // Opened above 2 first, so that closing one standard descriptor cannot shift the others.
    const std::string *names[] = {&run.input, &run.output, &run.errors};
    int fds[3];
    for (int i = 0; i < 3; ++i) {
      fds[i] = -1;
      if (names[i]->empty()) continue;
      const int fd =
          open(names[i]->c_str(), i == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC, 0600);
      fds[i] = fd < 0 ? -1 : fcntl(fd, F_DUPFD, 3);
      if (fds[i] < 0) _exit(126);
      close(fd);
    }
    for (int i = 0; i < 3; ++i) {
      if (fds[i] < 0) {
        close(i);
      } else if (dup2(fds[i], i) < 0) {
        _exit(126);
      } else {
        close(fds[i]);
      }
    }
    for (const int number : run.ignored) signal(number, SIG_IGN);
    if (run.as_other_user && (setgroups(run.groups.size(), run.groups.data()) != 0 ||
                              setgid(run.gid) != 0 || setuid(run.uid) != 0))
      _exit(126);
    if (chdir(run.folder.c_str()) != 0) _exit(126);
    for (const auto &[name, value] : run.environment) setenv(name.c_str(), value.c_str(), 1);
    for (const std::string &name : run.unset) unsetenv(name.c_str());
    execv(argv[0], argv.data());
    _exit(127);
  }
  ProgramEnd end;
  int wait_status = 0;
  if (child < 0 || waitpid(child, &wait_status, 0) != child) return end;
  if (WIFEXITED(wait_status)) end.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) end.signal = WTERMSIG(wait_status);
  if (!run.output.empty() && run.read_output) end.out = read_file(run.output);
  if (!run.errors.empty()) end.err = read_file(run.errors);
  return end;
}
