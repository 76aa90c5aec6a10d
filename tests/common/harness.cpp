/*
 * Runs outside programs with their output captured and turns what they print into values a test
 * can compare. run_program is the base: it starts the child, feeds it, collects both outputs and
 * returns once the child has ended. The Ghostscript, PDF and sox helpers give it a fixed command
 * line and parse the returned text, so they depend on the wording of those tools. The file and
 * folder helpers work without a child process.
 */
#include "common/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

// When the pipes cannot be made, the result keeps its initial status of -1 and empty texts.
RunResult run_program(const std::vector<std::string>& argv, const std::string& stdin_text,
                      const std::vector<std::string>& env, const std::string& cwd) {
  RunResult r;
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return r;
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  for (const std::string& e : env) envs.push_back(e);
  // These arrays point into the strings of argv and envs, so they are filled after envs has its
  // last entry; a later push_back could move the strings.
  std::vector<char*> cargv, cenv;
  for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);
  for (std::string& e : envs) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The copies on 0, 1 and 2 remain. If the child kept its own in[1], it would never see the end
    // of its input.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    execvpe(cargv[0], cargv.data(), cenv.data());
    // Reached when the program could not be started. _exit leaves the buffers and exit handlers
    // inherited from the test process alone.
    _exit(127);
  }
  close(in[0]);
  // While the parent held a write end of an output pipe, reading that pipe would never come to an
  // end.
  close(out[1]);
  close(err[1]);
  // A child may exit without reading its input; the write then returns -1 and closes the pipe
  // instead of killing the test process.
  signal(SIGPIPE, SIG_IGN);
  size_t written = 0;
  if (stdin_text.empty()) close(in[1]);
  bool in_open = !stdin_text.empty();
  bool out_open = true, err_open = true;
  char chunk[65536];
  // Both outputs are drained in one loop: reading one to its end first could leave the child stuck
  // on the other once that pipe was full.
  while (out_open || err_open || in_open) {
    std::vector<pollfd> fds;
    if (out_open) fds.push_back({out[0], POLLIN, 0});
    if (err_open) fds.push_back({err[0], POLLIN, 0});
    if (in_open) fds.push_back({in[1], POLLOUT, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) break;
    for (const pollfd& p : fds) {
      // Any event counts, not just the one asked for: after a hang-up the read returns 0, which
      // closes the pipe and clears its flag.
      if (!p.revents) continue;
      if (p.fd == in[1]) {
        const ssize_t n = write(in[1], stdin_text.data() + written, stdin_text.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        if (n <= 0 || written == stdin_text.size()) {
          close(in[1]);
          in_open = false;
        }
        continue;
      }
      const ssize_t n = read(p.fd, chunk, sizeof chunk);
      if (n <= 0) {
        close(p.fd);
        (p.fd == out[0] ? out_open : err_open) = false;
      } else {
        (p.fd == out[0] ? r.out : r.err).append(chunk, static_cast<size_t>(n));
      }
    }
  }
  int st = 0;
  waitpid(pid, &st, 0);
  // A child killed by SIGKILL, signal 9, gives 137.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

RunResult run_notaset(const std::vector<std::string>& args, const std::string& stdin_text,
                      const std::vector<std::string>& env, const std::string& cwd) {
  std::vector<std::string> argv{NOTASET_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, stdin_text, env, cwd);
}

ScratchDir::ScratchDir() {
  static std::mt19937_64 rng(std::random_device{}());
  fs::path base = fs::temp_directory_path() / "notaset-tests";
  fs::create_directories(base);
  for (;;) {
    fs::path p = base / ("t" + std::to_string(getpid()) + "-" + std::to_string(rng() % 1000000007));
    // False means that the name is taken, so another number is drawn; other failures throw. The
    // process id in the name keeps test programs running side by side apart.
    if (fs::create_directory(p)) {
      path_ = p.string();
      return;
    }
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Setting NOTASET_KEEP_SCRATCH to any value keeps the folder for inspection. The error code form
  // is used so that a failed removal does not throw from the destructor.
  if (!std::getenv("NOTASET_KEEP_SCRATCH")) fs::remove_all(path_, ec);
}

// A file that cannot be opened gives the empty text, just as an empty file does.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

bool file_exists(const std::string& path) { return fs::exists(path); }

std::string source_path(const std::string& rel) { return std::string(NOTASET_SOURCE_DIR) + "/" + rel; }

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  // The search resumes behind each match, so "aa" is found twice in "aaaa". An empty what would
  // never advance and must not be passed.
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) n++;
  return n;
}

std::vector<std::string> corpus_files(const std::string& folder) {
  std::vector<std::string> files;
  const fs::path dir = fs::path(NOTASET_CORPUS_DIR) / folder;
  if (!fs::exists(dir)) return files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".abc") files.push_back(e.path().string());
  // A directory is listed in no particular order; sorting makes runs repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

GsResult gs_check(const std::string& path) {
  const RunResult r = run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage",
                                   path});
  GsResult g;
  g.log = r.out + r.err;
  // The log is searched as well, so a run that exits with 0 but prints an error still fails.
  g.ok = r.status == 0 && g.log.find("Error") == std::string::npos &&
         g.log.find("error") == std::string::npos;
  return g;
}

std::vector<std::vector<double>> gs_bbox(const std::string& path) {
  const RunResult r = run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox",
                                   path});
  std::vector<std::vector<double>> boxes;
  // The bbox device reports on standard error, one line for each page. The exit status is not
  // looked at here.
  std::istringstream in(r.err);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("%%HiResBoundingBox:", 0) != 0) continue;
    // The marker searched for above is 19 characters long.
    std::istringstream nums(line.substr(19));
    std::vector<double> b(4, 0.0);
    nums >> b[0] >> b[1] >> b[2] >> b[3];
    boxes.push_back(b);
  }
  return boxes;
}

// With a %d in png_pattern, as in page%03d.png, Ghostscript writes one numbered file for each
// page.
GsResult gs_render_png(const std::string& path, const std::string& png_pattern, int dpi) {
  const RunResult r = run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m",
                                   "-r" + std::to_string(dpi), "-sOutputFile=" + png_pattern, path});
  GsResult g;
  g.log = r.out + r.err;
  g.ok = r.status == 0 && g.log.find("Error") == std::string::npos;
  return g;
}

int pdf_pages(const std::string& path) {
  const RunResult r = run_program({"pdfinfo", path});
  // The newline ties the match to the start of a line; with it the label is 7 characters long, the
  // offset used below.
  const size_t at = r.out.find("\nPages:");
  if (r.status != 0 || at == std::string::npos) return -1;
  return std::atoi(r.out.c_str() + at + 7);
}

std::string pdf_text(const std::string& path) { return run_program({"pdftotext", path, "-"}).out; }

SoxInfo sox_info(const std::string& path) {
  SoxInfo s;
  const RunResult r = run_program({"soxi", path});
  s.log = r.out + r.err;
  s.ok = r.status == 0;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Splitting at the first colon keeps a value such as "00:00:01.00 = 8000 samples" whole.
    std::string key = line.substr(0, colon), val = line.substr(colon + 1);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    while (!val.empty() && val.front() == ' ') val.erase(val.begin());
    if (key == "Sample Rate") s.rate = std::atoi(val.c_str());
    else if (key == "Channels") s.channels = std::atoi(val.c_str());
    else if (key == "Sample Encoding") s.encoding = val;
    else if (key == "Duration") {
      // The sample count follows the equals sign; for the duration above it is 8000.
      const size_t eq = val.find('=');
      if (eq != std::string::npos) s.samples = std::atoll(val.c_str() + eq + 1);
    }
  }
  return s;
}

// A name that was not reported gives -1 and, unlike the map's own operator, adds no entry.
double SoxStat::operator[](const std::string& name) const {
  const auto it = value.find(name);
  return it == value.end() ? -1 : it->second;
}

SoxStat sox_stat(const std::string& path, double start, double length) {
  std::vector<std::string> argv = {"sox", path, "-n", "trim", std::to_string(start)};
  // Without a length, trim runs to the end of the file.
  if (length >= 0) argv.push_back(std::to_string(length));
  argv.push_back("stat");
  const RunResult r = run_program(argv);
  SoxStat s;
  s.log = r.err;
  s.ok = r.status == 0;
  std::istringstream in(r.err);
  std::string line;
  while (std::getline(in, line)) {
    // sox asks for room for a note after the six header words, which the format allows to
    // leave out; anything else it warns about is a fault of the file
    const bool warning = line.find("WARN") != std::string::npos &&
                         line != "sox WARN au: header size 24 is too small";
    if (warning || line.find("FAIL") != std::string::npos) s.ok = false;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name;
    // Leading blanks are dropped and runs of them reduced to one, so "RMS     amplitude" is stored
    // as "RMS amplitude".
    for (char c : line.substr(0, colon))
      if (c != ' ' || (!name.empty() && name.back() != ' ')) name += c;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    char* end = nullptr;
    const std::string val = line.substr(colon + 1);
    const double d = std::strtod(val.c_str(), &end);
    // strtod leaves end at the start when it finds no number, so lines of plain text add no value.
    if (end != val.c_str()) s.value[name] = d;
  }
  return s;
}

std::vector<double> sox_samples(const std::string& path) {
  const RunResult r =
      run_program({"sox", "-V1", path, "-t", "raw", "-e", "signed", "-b", "16", "-L", "-"});
  std::vector<double> samples;
  if (r.status != 0) return samples;
  // Two bytes make one sample, low byte first as -L asks; the channels of a stereo file stay
  // interleaved.
  for (size_t i = 0; i + 1 < r.out.size(); i += 2) {
    // Unsigned bytes keep a low byte of 128 or more from spreading its sign over the high one.
    // Bytes 0x00 0x80 become -32768, thus -1.0.
    const auto lo = static_cast<unsigned char>(r.out[i]);
    const auto hi = static_cast<unsigned char>(r.out[i + 1]);
    samples.push_back(static_cast<int16_t>(lo | hi << 8) / 32768.0);
  }
  return samples;
}
