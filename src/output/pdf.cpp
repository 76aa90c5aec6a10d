#include "output/pdf.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/diag.h"
#include "support/filenames.h"
#include "support/printf.h"

extern char** environ;

namespace {

constexpr const char* GS = "gs";

/// The name of a temporary file, held in a fixed array so that a signal handler can remove it.
struct TempName {
  std::array<char, 4096> path{};
  bool set() const { return path[0] != '\0'; }
  void remove() {
    if (set()) unlink(path.data());
    path[0] = '\0';
  }
};

TempName ps_temp;   ///< the PostScript of the document being written
TempName pdf_temp;  ///< the PDF while Ghostscript writes it

void remove_temps() {
  ps_temp.remove();
  pdf_temp.remove();
}

extern "C" void remove_temps_and_stop(int sig) {
  remove_temps();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

/// The temporary files go away at every end of the run: a normal one, a fatal error, or an
/// interrupt (a signal that was ignored when the program started stays ignored).
void remove_temps_at_end() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  std::atexit(remove_temps);
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    if (std::signal(sig, remove_temps_and_stop) == SIG_IGN) std::signal(sig, SIG_IGN);
}

/// The folder of a file name, for the temporary files that go beside it.
std::string folder_of(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? "." : name.substr(0, slash);
}

/// Makes an empty temporary file beside pdf_name, with the permissions a new file of the user
/// gets (it may become the PDF itself). False when it cannot be made.
bool make_temp(TempName& t, const std::string& pdf_name, const char* suffix) {
  const std::string name = folder_of(pdf_name) + "/.notaset-XXXXXX" + suffix;
  if (name.size() >= t.path.size()) return false;
  std::memcpy(t.path.data(), name.c_str(), name.size() + 1);
  const int fd = mkstemps(t.path.data(), static_cast<int>(std::strlen(suffix)));
  if (fd < 0) {
    t.path[0] = '\0';
    return false;
  }
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  return true;
}

/// True when an executable file "gs" is in one of the folders of PATH.
bool gs_installed() {
  const char* env = std::getenv("PATH");
  const std::string dirs = env ? env : "/bin:/usr/bin";
  size_t from = 0;
  for (;;) {
    const size_t colon = dirs.find(':', from);
    const std::string dir = dirs.substr(from, colon == std::string::npos ? colon : colon - from);
    const std::string prog = (dir.empty() ? "." : dir) + "/" + GS;
    struct stat st {};
    if (stat(prog.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(prog.c_str(), X_OK) == 0)
      return true;
    if (colon == std::string::npos) return false;
    from = colon + 1;
  }
}

[[noreturn]] void gs_missing(const std::string& pdf_name) {
  rx(strfmt("Cannot write %s: PDF output needs Ghostscript (\"gs\"), which is not installed; "
            "install the ghostscript package, or write PostScript (+o name.ps)",
            pdf_name.c_str())
         .c_str(),
     "");
}

/// Runs Ghostscript's PDF writer on the file ps, writing pdf. Ghostscript reads the PostScript
/// from its standard input and writes the PDF to its standard output, which are opened on the
/// two files for it: no file name reaches it, so none can be read as an option, a device, a page
/// number format or a pipe to a command. Its messages go to standard error. Returns its exit
/// status, or -1 with errno set when it could not be started.
int run_gs(const char* ps, const char* pdf) {
  std::vector<std::string> args = {GS,        "-q",       "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                   "-sDEVICE=pdfwrite", "-sstdout=%stderr", "-sOutputFile=-", "-"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, ps, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, pdf, O_WRONLY | O_TRUNC, 0);
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, GS, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    errno = err;
    return -1;
  }
  int st = 0;
  while (waitpid(pid, &st, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

}  // namespace

bool is_pdf_name(const std::string& name) { return getext(base_name(name)) == "pdf"; }

FILE* open_pdf_output(const std::string& pdf_name) {
  if (!gs_installed()) gs_missing(pdf_name);
  remove_temps_at_end();
  FILE* fp = make_temp(ps_temp, pdf_name, ".ps") ? std::fopen(ps_temp.path.data(), "w") : nullptr;
  if (fp == nullptr) rx("Cannot open output file ", pdf_name.c_str());
  return fp;
}

void make_pdf(const std::string& pdf_name) {
  // Ghostscript writes a temporary PDF that becomes pdf_name only when it is complete: a failure
  // leaves no half-written PDF, and an older file of that name as it was.
  if (!make_temp(pdf_temp, pdf_name, ".pdf")) rx("Cannot open output file ", pdf_name.c_str());
  const int status = run_gs(ps_temp.path.data(), pdf_temp.path.data());
  if (status < 0 && errno == ENOENT) gs_missing(pdf_name);
  if (status < 0)
    rx(strfmt("Cannot write %s: Ghostscript could not be started: ", pdf_name.c_str()).c_str(),
       std::strerror(errno));
  if (status > 0)
    rx(strfmt("Cannot write %s: Ghostscript stopped with status %d", pdf_name.c_str(), status)
           .c_str(),
       "");
  if (std::rename(pdf_temp.path.data(), pdf_name.c_str()) != 0)
    rx("Cannot write output file ", pdf_name.c_str());
  pdf_temp.path[0] = '\0';
  ps_temp.remove();
}
