// Replacing a file changes its content and nothing else: a path that names an open descriptor
// is written as the stream it is; owner, group, mode, ACLs, extended attributes and hard links
// stay; no signal, SIGKILL included, leaves a temporary file; a signal that comes once the new
// file is taking the old one's place waits until it has.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "injected_io.h"

namespace {

const char *way_name(int way) {
  static const char *const names[] = {"writelines", "readlines then writelines", "marletconv -o"};
  return names[way];
}

// The value of attribute name of path ("(none)" when it has none).
std::string attribute(const std::string &path, const char *name) {
  char value[256];
  const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

// An access ACL in the kernel's form: the owner rw, user 12345 rw, the group r, the mask rw,
// others nothing. The mode's group bits then show the mask, rw.
std::string access_acl() {
  struct Entry {
    std::uint16_t tag, permissions;
    std::uint32_t id;
  };
  const Entry entries[] = {{0x01, 6, 0xFFFFFFFF},
                           {0x02, 6, 12345},
                           {0x04, 4, 0xFFFFFFFF},
                           {0x10, 6, 0xFFFFFFFF},
                           {0x20, 0, 0xFFFFFFFF}};
  const std::uint32_t version = 2;
  std::string acl(reinterpret_cast<const char *>(&version), sizeof version);
  acl.append(reinterpret_cast<const char *>(entries), sizeof entries);
  return acl;
}

struct stat status_of(const std::string &path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status;
}

class ReplacingAFile : public InjectedIo {
 protected:
  // The command line of a writer, for a shell.
  std::string shell_command(int way, const std::string &out) const {
    const std::string bin = MARLET_BIN_DIR;
    switch (way) {
      case 0:
        return bin + "/vorel -e 'writelines([\"caf\xe9\"; \"na\xefve\"], \"" + out + "\")'";
      case 1:
        return bin + "/vorel -e 'writelines(utf8tolatin(readlines(\"in.txt\")), \"" + out + "\")'";
      default:
        return bin + "/marletconv --to-latin -o " + out + " in.txt";
    }
  }
  ProgramRun writer_to(int way, const std::string &out) const {
    switch (way) {
      case 0:
        return vorel("writelines([\"caf\xe9\"; \"na\xefve\"], \"" + out + "\")");
      case 1:
        return vorel("writelines(utf8tolatin(readlines(\"in.txt\")), \"" + out + "\")");
      default:
        return marletconv({"--to-latin", "-o", out, "in.txt"});
    }
  }
  // Whether another user can run the programs and reach the test's folder.
  bool reachable_as(uid_t uid, gid_t gid) const {
    const pid_t child = fork();
    if (child == 0) {
      if (setgid(gid) != 0 || setuid(uid) != 0) _exit(2);
      const std::string vorel = std::string(MARLET_BIN_DIR) + "/vorel";
      _exit(access(vorel.c_str(), X_OK) == 0 && access(base_.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  void hard_link_out() const {
    ASSERT_EQ(link(work("out.txt").c_str(), work("twin.txt").c_str()), 0);
  }
  void expect_still_twins() const {
    const struct stat out = status_of(work("out.txt")), twin = status_of(work("twin.txt"));
    EXPECT_EQ(out.st_ino, twin.st_ino);
    EXPECT_EQ(out.st_nlink, 2u);
  }
};

// { echo header; PROGRAM -o /dev/stdout; echo footer; } >> log keeps all three in the log.
TEST_F(ReplacingAFile, APathNamingAnOpenDescriptorIsWrittenAsTheStream) {
  for (const char *path : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    for (int way = 0; way < 3; ++way) {
      SCOPED_TRACE(std::string(way_name(way)) + " to " + path);
      put("log.txt", "before\n");
      ProgramRun run = program("marletconv", {});
      run.command = {"/bin/sh", "-c",
                     "{ echo header; " + shell_command(way, path) + "; echo footer; } >> log.txt"};
      const ProgramEnd end = run_program(run);
      EXPECT_EQ(end.status, 0) << end.err;
      EXPECT_EQ(content("log.txt"), "before\nheader\n" + new_text() + "footer\n");
      EXPECT_EQ(names(), (std::vector<std::string>{"in.txt", "log.txt", "out.txt"}));
    }
  }
}

TEST_F(ReplacingAFile, ModeAclAndAttributesStay) {
  const std::string out = work("out.txt");
  const bool with_acl = setxattr(out.c_str(), "system.posix_acl_access", access_acl().data(),
                                 access_acl().size(), 0) == 0;
  if (!with_acl) std::printf("no ACL: this file system takes none (%s)\n", std::strerror(errno));
  const bool with_attribute = setxattr(out.c_str(), "user.note", "kept", 4, 0) == 0;
  if (!with_attribute)
    std::printf("no attribute: this file system takes none (%s)\n", std::strerror(errno));
  if (!with_acl) {
    ASSERT_EQ(chmod(out.c_str(), 0640), 0);
  }
  const mode_t mode = status_of(out).st_mode;
  const std::string acl = attribute(out, "system.posix_acl_access");
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way_name(way));
    const ProgramEnd end = run_program(writer(way));
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(content("out.txt"), new_text());
    EXPECT_EQ(status_of(out).st_mode, mode);
    EXPECT_EQ(attribute(out, "system.posix_acl_access"), acl);
    if (with_attribute) {
      EXPECT_EQ(attribute(out, "user.note"), "kept");
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"in.txt", "out.txt"}));
    put("out.txt", old_text);  // in place: what the file was stays
  }
}

TEST_F(ReplacingAFile, HardLinksStayOneFile) {
  hard_link_out();
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way_name(way));
    const ProgramEnd end = run_program(writer(way));
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(content("out.txt"), new_text());
    EXPECT_EQ(content("twin.txt"), new_text());
    expect_still_twins();
    EXPECT_EQ(names(), (std::vector<std::string>{"in.txt", "out.txt", "twin.txt"}));
    put("out.txt", old_text);
  }
  // A file converted into itself, as -o h1 h1.
  put("out.txt", "caf\xc3\xa9\n");
  const ProgramEnd end = run_program(marletconv({"--to-latin", "-o", "out.txt", "out.txt"}));
  EXPECT_EQ(end.status, 0) << end.err;
  EXPECT_EQ(content("twin.txt"), "caf\xe9\n");
  expect_still_twins();
}

// Every file call failing in turn while the text is copied over a hard-linked file: the old
// text or the new one, in the one file both names share, and nothing else left.
TEST_F(ReplacingAFile, AFailureWhileCopyingOverLeavesTheOldTextOrTheNew) {
  hard_link_out();
  for (int way = 0; way < 3; ++way) {
    for (const char *call : {"open", "read", "write", "fsync", "close"}) {
      for (int nth = 1;; ++nth) {
        const std::string fault = std::string(call) + ":" + std::to_string(nth) + ":EIO";
        SCOPED_TRACE(std::string(way_name(way)) + ", " + fault);
        put("out.txt", old_text);
        bool fired = false;
        const ProgramEnd end = run_with_fault(writer(way), fault, fired);
        const std::string out = content("out.txt");
        EXPECT_EQ(names(), (std::vector<std::string>{"in.txt", "out.txt", "twin.txt"}));
        expect_still_twins();
        if (!fired) {
          EXPECT_EQ(end.status, 0) << end.err;
          EXPECT_EQ(out, new_text());
          break;
        }
        EXPECT_TRUE(end.status == 1 || out == new_text()) << end.status << " " << end.err;
        EXPECT_TRUE(out == old_text || out == new_text()) << out;
      }
    }
  }
}

// SIGKILL at any write: the old text or the new one; while the new one is being copied over a
// hard-linked file, a copy of the old one beside it.
TEST_F(ReplacingAFile, SigkillAtAnyWriteLeavesNoHalfFile) {
  for (const bool twins : {false, true}) {
    for (int way = 0; way < 3; ++way) {
      for (int nth = 1;; ++nth) {
        SCOPED_TRACE(std::string(way_name(way)) + (twins ? ", hard-linked" : "") + ", write " +
                     std::to_string(nth));
        std::filesystem::remove_all(work_);
        ASSERT_EQ(mkdir(work_.c_str(), 0700), 0);
        InjectedIo::SetUp();
        if (twins) hard_link_out();
        bool fired = false;
        const ProgramEnd end =
            run_with_fault(writer(way), "write:" + std::to_string(nth) + ":SIGKILL", fired);
        if (!fired) {
          EXPECT_EQ(content("out.txt"), new_text());
          break;
        }
        EXPECT_EQ(end.signal, SIGKILL);
        std::vector<std::string> expected = {"in.txt", "out.txt"};
        if (twins) expected.push_back("twin.txt");
        std::vector<std::string> found = names();
        if (twins && found.size() == expected.size() + 1) {
          // Killed while it wrote over the file: the old text is in the copy.
          const std::string copy = found.front();
          EXPECT_EQ(copy.rfind(way == 2 ? ".marletconv-old-" : ".writelines-old-", 0), 0u) << copy;
          EXPECT_EQ(content(copy), old_text);
          found.erase(found.begin());
        } else {
          EXPECT_EQ(content("out.txt"), old_text);
        }
        EXPECT_EQ(found, expected);
      }
    }
  }
}

// A signal that comes while the new file takes the old one's place waits until it has: then
// marletconv ends as a finished run, and vorel ends as the signal asks.
TEST_F(ReplacingAFile, ASignalWhileTheFileTakesItsPlaceWaitsForIt) {
  for (const bool twins : {false, true}) {
    // The rename, or the writes of the copy over the file.
    for (const char *at : {"rename:1", "write:2", "write:3"}) {
      if (twins == (std::string(at) == "rename:1")) continue;
      for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(std::string(way_name(way)) + (twins ? ", hard-linked, " : ", ") + at);
        std::filesystem::remove_all(work_);
        ASSERT_EQ(mkdir(work_.c_str(), 0700), 0);
        InjectedIo::SetUp();
        if (twins) hard_link_out();
        bool fired = false;
        const ProgramEnd end = run_with_fault(writer(way), std::string(at) + ":SIGHUP", fired);
        ASSERT_TRUE(fired);
        EXPECT_EQ(content("out.txt"), new_text());
        if (way == 2) {
          EXPECT_EQ(end.status, 0) << end.err;
        } else {
          EXPECT_EQ(end.signal, SIGHUP) << end.status << " " << end.err;
        }
        EXPECT_EQ(names().size(), twins ? 3u : 2u);
      }
    }
  }
}

// A writable file in a folder we may not write, and, as root, another user's file that a
// member of its group writes in a set-group-ID folder: written over where it is, its owner,
// group and mode kept.
TEST_F(ReplacingAFile, AFileWeMayWriteButNotReplaceIsWrittenOver) {
  const bool root = geteuid() == 0;
  const uid_t writer_uid = root ? 40002 : geteuid();
  const gid_t writer_gid = root ? 40002 : getegid();
  ASSERT_EQ(chmod(base_.c_str(), 0755), 0);
  if (root && !reachable_as(writer_uid, writer_gid)) {
    GTEST_SKIP() << "the programs or " << base_ << " are out of reach of user " << writer_uid
                 << " (a folder above them is closed to others)";
  }
  const std::string spare = base_ + "/tmp";
  ASSERT_EQ(mkdir(spare.c_str(), 0777), 0);
  ASSERT_EQ(chmod(spare.c_str(), 0777), 0);
  ASSERT_EQ(chmod(work("in.txt").c_str(), 0644), 0);
  struct Case {
    const char *what;
    bool others_file;  // root only
  } cases[] = {{"folder we may not write", false}, {"another user's file", true}};
  for (const Case &c : cases) {
    if (c.others_file && !root) {
      std::printf("another user's file: not run, the test is not root\n");
      continue;
    }
    const uid_t owner = c.others_file ? 40001 : writer_uid;
    const gid_t group = c.others_file ? 40010 : writer_gid;
    const mode_t mode = c.others_file ? 0660 : 0644;
    for (int way = 0; way < 3; ++way) {
      SCOPED_TRACE(std::string(c.what) + ", " + way_name(way));
      ASSERT_EQ(chmod(work_.c_str(), 0755), 0);
      put("out.txt", old_text);
      ASSERT_EQ(chown(work("out.txt").c_str(), owner, group), 0);
      ASSERT_EQ(chmod(work("out.txt").c_str(), mode), 0);
      if (c.others_file) {
        ASSERT_EQ(chown(work_.c_str(), 0, group), 0);
        ASSERT_EQ(chmod(work_.c_str(), 02775), 0);
      } else {
        ASSERT_EQ(chown(work_.c_str(), root ? 0 : geteuid(), root ? 0 : getegid()), 0);
        ASSERT_EQ(chmod(work_.c_str(), 0555), 0);
      }
      ProgramRun run = writer(way);
      run.environment.push_back({"TMPDIR", spare});
      if (root) {
        run.as_other_user = true;
        run.uid = writer_uid;
        run.gid = writer_gid;
        run.groups = {writer_gid, 40010};
      }
      const ProgramEnd end = run_program(run);
      ASSERT_EQ(chmod(work_.c_str(), 0755), 0);
      EXPECT_EQ(end.status, 0) << end.err;
      EXPECT_EQ(content("out.txt"), new_text());
      const struct stat after = status_of(work("out.txt"));
      EXPECT_EQ(after.st_uid, owner);
      EXPECT_EQ(after.st_gid, group);
      EXPECT_EQ(after.st_mode & 07777, mode);
      EXPECT_EQ(names(), (std::vector<std::string>{"in.txt", "out.txt"}));
      EXPECT_TRUE(std::filesystem::is_empty(spare));
    }
  }
}

}  // namespace
