/*
 * Turns the command line into a LauncherRequest and fills LauncherOptions on the way.
 * ParseLauncherOptions goes through the arguments from left to right and looks each option up in a
 * small table that pairs its name with a function. That function, TakeDrive or TakeGraphics,
 * checks the value and either stores it or writes the error text and returns false. The first help
 * or version request or the first error ends the walk, so later arguments are not looked at, while
 * options stored before it stay stored.
 */
#include "launcher_options.h"

#include <sys/stat.h>

#include <string_view>

#include "base/escaped.h"

namespace vedigra {

const char kSynopsis[] = "Usage: vedigra [--drive D=DIRECTORY]... [--graphics=MODE]\n";

// The option names, drive letters and graphics modes are spelled out here as well as in the error
// texts below, so a change to what is accepted has to be made in each place.
const char kHelp[] =
    "Browse directories for GIF images and view them halftoned on a monochrome\n"
    "PC's Hercules screen, in this terminal (80x25 or larger).\n"
    "\n"
    "  --drive D=DIRECTORY  show DIRECTORY as DOS drive D: (a letter A to Z);\n"
    "                       may be repeated. C: is / unless given here.\n"
    "  --graphics=MODE      how images are drawn: auto (ask the terminal, the\n"
    "                       default), kitty, sixel, symbols (braille) or\n"
    "                       blocks (code page 437's blocks and shades)\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "It starts in the current directory, shown as a DOS path (C:\\HOME\\ANNA).\n"
    "\n"
    "In the list:\n"
    "  cursor keys, Page Up, Page Down, Home, End   move\n"
    "  A to Z         the next file whose name begins with that letter\n"
    "  Enter          on a file, its prompt; on a directory or ..\\, go there\n"
    "  Ctrl-A..Ctrl-L drive A: to L:\n"
    "  Alt-S          the image parameters: brightness, contrast, zoom X, zoom Y\n"
    "  Alt-D          the image parameters back to their defaults\n"
    "  Alt-V          sound on or off\n"
    "  Esc            leave\n"
    "In the image parameters (Alt-S):\n"
    "  Up, Down       choose a parameter\n"
    "  Left, Right    change it: -4 to +4, or zoom Auto or No\n"
    "  Alt-D          all four back to their defaults\n"
    "  Enter, Esc     close, keeping the values\n"
    "At an image's prompt (its name, GIF version, width, height and colours):\n"
    "  Enter          show the picture\n"
    "  Esc            skip this image and the rest of the file\n"
    "In the picture:\n"
    "  cursor keys    scroll until the edge or the next key\n"
    "  Home, End      the top or the bottom of the image\n"
    "  Esc            on to the file's next image; after the last, back to the list\n"
    "\n"
    "The manual page vedigra(1) tells the rest, the load messages too.\n";

namespace {

// Follows symbolic links, so a link to a directory counts; a path that stat cannot reach counts as
// no directory.
bool IsDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool TakeDrive(std::string_view value, LauncherOptions& options, std::string& error) {
  // A value shorter than two characters leaves the letter at 0, which fails the range test below
  // before value[1] is read.
  char letter = value.size() >= 2 ? value[0] : '\0';
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z' || value[1] != '=' || value.size() == 2) {
    error = "--drive wants D=DIRECTORY, a drive letter A to Z and a directory: '" + Escaped(value) +
            "'";
    return false;
  }
  // Everything after the first '=' belongs to the directory, further '=' signs included: "d=/a=b"
  // gives drive D and "/a=b".
  std::string directory(value.substr(2));
  if (!IsDirectory(directory)) {
    error = "--drive " + Escaped(value) + ": '" + Escaped(directory) + "' is not a directory";
    return false;
  }
  // Compared after the change to upper case, so "d=/x" followed by "D=/y" is refused as a repeat.
  for (const pc::DriveMount& mount : options.drives) {
    if (mount.letter == letter) {
      error = std::string("--drive: drive ") + letter + ": is given twice";
      return false;
    }
  }
  options.drives.push_back({letter, directory});
  return true;
}

bool TakeGraphics(std::string_view value, LauncherOptions& options, std::string& error) {
  std::optional<frontend::GraphicsChoice> choice = frontend::ParseGraphicsChoice(value);
  if (!choice) {
    error = "--graphics is auto, kitty, sixel, symbols or blocks, not '" + Escaped(value) + "'";
    return false;
  }
  // A repeated --graphics replaces the earlier choice, unlike a repeated drive letter.
  options.graphics = *choice;
  return true;
}

}  // namespace

LauncherRequest ParseLauncherOptions(int argc, char** argv, LauncherOptions& options,
                                     std::string& error) {
  struct ValueOption {
    std::string_view name;
    bool (*take)(std::string_view, LauncherOptions&, std::string&);
  };
  static constexpr ValueOption kValueOptions[] = {{"--drive", TakeDrive},
                                                  {"--graphics", TakeGraphics}};
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") return LauncherRequest::kHelp;
    if (argument == "--version") return LauncherRequest::kVersion;
    const ValueOption* found = nullptr;
    std::string_view value;
    for (const ValueOption& option : kValueOptions) {
      if (argument == option.name) {
        if (i + 1 >= argc) {
          error = std::string(option.name) + " wants a value";
          return LauncherRequest::kUsageError;
        }
        found = &option;
        // Steps past the value so that the outer loop does not read it as an option. It is taken
        // whatever it looks like: in "--drive --help" the value is "--help", which TakeDrive
        // refuses.
        value = argv[++i];
      } else if (argument.substr(0, option.name.size() + 1) == std::string(option.name) + "=") {
        // The comparison included the '=', so "--drivers=x" does not pass for --drive, while
        // "--drive=C=/x" yields the value "C=/x".
        found = &option;
        value = argument.substr(option.name.size() + 1);
      }
    }
    if (!found) {
      error = argument.substr(0, 1) == "-"
                  ? "unknown option '" + Escaped(argument) + "'"
                  : "the program takes no arguments: '" + Escaped(argument) + "'";
      return LauncherRequest::kUsageError;
    }
    if (!found->take(value, options, error)) return LauncherRequest::kUsageError;
  }
  return LauncherRequest::kRun;
}

}  // namespace vedigra
