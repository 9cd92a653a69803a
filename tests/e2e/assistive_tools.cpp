/*
 * Runs a private accessibility bus and a screen reader for the end-to-end tests, and reads the
 * accessible tree by running a Python script and parsing what it prints. AccessibilityBus puts its
 * address into this process's environment, so it has to exist before the program, the tree calls
 * or ScreenReader start, as they inherit it. Long-running helpers are left in the background,
 * known only by process id, and the destructors end them through EndProcess. ScreenReader shares
 * one text file with its speech server: the server appends utterances, and Heard polls the file
 * from a remembered position.
 */
#include "e2e/assistive_tools.h"

#include <signal.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/desktop_session.h"

namespace e2e {

namespace {

using namespace std::chrono_literals;

constexpr const char* BusLauncher = "/usr/libexec/at-spi-bus-launcher";
constexpr const char* Python = "/usr/bin/python3";

// A file that cannot be opened gives "", so callers may poll before it has been written.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Joins names with commas: "Xvfb" plus an absent "orca" becomes "Xvfb, orca", while an empty list
// takes no separator.
void Append(std::string& list, bool absent, const char* what) {
  if (absent) list += std::string(list.empty() ? "" : ", ") + what;
}

// Starts `command` in the background on `display`, its standard error
// written to `errors` (or thrown away); its process id, or -1.
pid_t StartInBackground(const std::string& display, const std::string& command,
                        const std::string& errors = "") {
  std::string pid;
  // Output has to leave Shell's pipe, or Shell would go on reading until the background process
  // ended. By default "2>&1" follows ">/dev/null", so errors are dropped too. The whole command
  // goes inside single quotes and must hold none itself.
  const std::string redirect = " </dev/null >/dev/null 2>" + (errors.empty() ? std::string("&1") : errors);
  if (!Shell(display, "sh -c '" + command + redirect + " & echo $!'", &pid)) return -1;
  const pid_t started = std::atoi(pid.c_str());
  return started > 0 ? started : -1;
}

}  // namespace

std::string MissingAccessibilityTools() {
  std::string missing = MissingTools();
  Append(missing, !std::filesystem::exists(BusLauncher), BusLauncher);
  Append(missing, std::system("command -v dbus-daemon gdbus >/dev/null 2>&1") != 0, "dbus-daemon, gdbus");
  // Importing the module shows that this very interpreter can load it.
  Append(missing, std::system((std::string(Python) + " -c 'import pyatspi' >/dev/null 2>&1").c_str()) != 0,
         "python3-pyatspi");
  return missing;
}

std::string MissingScreenReader() {
  std::string missing = MissingAccessibilityTools();
  Append(missing, std::system("command -v orca speech-dispatcher openbox >/dev/null 2>&1") != 0,
         "orca, speech-dispatcher, openbox");
  Append(missing, !std::filesystem::exists("/usr/lib/speech-dispatcher-modules/sd_generic"),
         "speech-dispatcher's generic module");
  return missing;
}

std::vector<AccessibleNode> AccessibleTree(const std::string& display) {
  std::string listing;
  if (!Shell(display, std::string(Python) + " " + LEXMORA_ACCESSIBLE_TREE + " list", &listing)) return {};
  std::vector<AccessibleNode> nodes;
  std::istringstream lines(listing);
  // Each line is depth, role, name and actions, split by tabs: "2", "push button", "Add", "Press"
  // gives a node of depth 2. Fields absent at the end of a line stay empty.
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    AccessibleNode node;
    std::string depth;
    std::getline(fields, depth, '\t');
    std::getline(fields, node.role, '\t');
    std::getline(fields, node.name, '\t');
    std::getline(fields, node.actions, '\t');
    node.depth = std::atoi(depth.c_str());
    nodes.push_back(node);
  }
  return nodes;
}

std::optional<Geometry> AccessibleExtents(const std::string& display, const std::string& name) {
  std::string printed;
  // The quotes keep a name with spaces as one argument; the name must not hold a single quote.
  if (!Shell(display, std::string(Python) + " " + LEXMORA_ACCESSIBLE_TREE + " extents '" + name + "'", &printed)) {
    return std::nullopt;
  }
  Geometry box;
  std::istringstream fields(printed);
  if (!(fields >> box.x >> box.y >> box.width >> box.height)) return std::nullopt;
  return box;
}

// Both strings must match exactly: "Side 1" does not find a node named "Side 1: cat".
bool Has(const std::vector<AccessibleNode>& tree, const std::string& role, const std::string& name) {
  for (const AccessibleNode& node : tree) {
    if (node.role == role && node.name == name) return true;
  }
  return false;
}

void EndProcess(pid_t pid) {
  // kill takes 0 and negative ids as process groups, so the -1 of a failed start must stop here.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // Signal 0 only asks whether the process exists, as waitpid works for children alone. It gets
  // about a second (50 times 20 ms) before SIGKILL.
  for (int i = 0; i < 50 && kill(pid, 0) == 0; ++i) Pause(20ms);
  if (kill(pid, 0) == 0) kill(pid, SIGKILL);
}

AccessibilityBus::AccessibilityBus(const std::string& display) : display_(display) {
  std::string started;
  if (!Shell(display_, "dbus-daemon --session --fork --print-address=1 --print-pid=1", &started)) return;
  std::istringstream lines(started);
  std::string address;
  lines >> address >> daemon_;
  if (address.empty() || daemon_ <= 0) return;
  // Copied before setenv replaces the value, so the destructor can put it back.
  if (const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS")) previous_ = before;
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

  launcher_ = StartInBackground(display_, std::string(BusLauncher) + " --launch-immediately");
  // The launcher takes its name on the bus a moment after it starts.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (launcher_ > 0 && std::chrono::steady_clock::now() < deadline) {
    // The call fails until the launcher owns its name, so success means both that it is up and
    // that accessibility is on.
    if (Shell(display_,
              "gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus "
              "--method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "
              "'<true>' >/dev/null")) {
      ready_ = true;
      return;
    }
    Pause(50ms);
  }
}

AccessibilityBus::~AccessibilityBus() {
  EndProcess(launcher_);
  EndProcess(daemon_);
  // daemon_ is positive only if the constructor got as far as replacing the variable; otherwise
  // there is nothing to restore.
  if (daemon_ <= 0) return;
  if (previous_) {
    setenv("DBUS_SESSION_BUS_ADDRESS", previous_->c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
}

ScreenReader::ScreenReader(const std::string& display) : display_(display) {
  char folder[] = "/tmp/lexmora-reader-XXXXXX";
  if (mkdtemp(folder) == nullptr) return;
  folder_ = folder;
  std::filesystem::create_directories(folder_ + "/modules");
  std::filesystem::create_directories(folder_ + "/prefs");
  // The one voice: the generic module, whose synthesis writes the text down.
  std::ofstream(folder_ + "/speechd.conf") << "AudioOutputMethod \"alsa\"\n"
                                              "AudioALSADevice \"null\"\n"
                                              "AddModule \"capture\" \"sd_generic\" \"capture.conf\"\n"
                                              "DefaultModule capture\n";
  // The value stands in double quotes in the file, so its inner quotes and the backslash of \n are
  // written escaped.
  std::ofstream(folder_ + "/modules/capture.conf")
      << "GenericExecuteSynth \"printf '%s\\\\n' \\\"$DATA\\\" >> " << folder_ << "/spoken.txt\"\n"
      << "AddVoice \"en\" \"MALE1\" \"en\"\n";
  std::ofstream(folder_ + "/spoken.txt");
  // Both find each other through the socket in their runtime folder, this
  // reader's own.
  const std::string runtime = "env XDG_RUNTIME_DIR=" + folder_ + " ";
  const std::string socket = folder_ + "/speech-dispatcher/speechd.sock";
  // env replaces itself with the server, so the id kept here is the server's own.
  speech_ = StartInBackground(display_, runtime + "speech-dispatcher -s -t 0 -C " + folder_ + " -L " + folder_);
  for (int i = 0; i < 100 && speech_ > 0 && !std::filesystem::exists(socket); ++i) Pause(50ms);
  // Returning early leaves ready_ false; the destructor still ends what was started and removes
  // the folder.
  if (!std::filesystem::exists(socket)) return;
  orca_ = StartInBackground(display_,
                            runtime + Python + " " + LEXMORA_PRIVATE_ORCA + " -u " + folder_ +
                                "/prefs --debug-file=" + folder_ + "/orca.log",
                            folder_ + "/orca.err");
  // Waiting for the greeting also moves found_ past it, so later calls match only what follows.
  ready_ = orca_ > 0 && Heard("Screen reader on", 30s);
}

ScreenReader::~ScreenReader() {
  // The reader goes before the speech server it talks to, and the folder last, since both use
  // files in it.
  EndProcess(orca_);
  EndProcess(speech_);
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

std::string ScreenReader::Spoken() const { return ReadAll(folder_ + "/spoken.txt"); }

bool ScreenReader::Heard(const std::string& text, std::chrono::milliseconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  do {
    const std::string spoken = Spoken();
    const std::size_t at = spoken.find(text, found_);
    if (at != std::string::npos) {
      const std::size_t end = spoken.find('\n', at);
      // Moves past the whole line: in "Screen reader on" the newline is at 16, so found_ becomes
      // 17. Utterances before the match count as passed too.
      found_ = end == std::string::npos ? spoken.size() : end + 1;
      return true;
    }
    Pause(50ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

std::string ScreenReader::SpokenSince() const {
  const std::string spoken = Spoken();
  return found_ < spoken.size() ? spoken.substr(found_) : "";
}

void ScreenReader::Skip() { found_ = Spoken().size(); }

std::string ScreenReader::Log() const { return ReadAll(folder_ + "/orca.log"); }

}  // namespace e2e
