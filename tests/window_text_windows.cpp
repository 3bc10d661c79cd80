// Reads and clicks the installer's windows for its tests, as a user reads and clicks them:
//   window_text show TEXT   waits until a window of Tarvelimo's shows TEXT, then prints the
//                           title and every visible text of that window, one control a line
//   window_text click TEXT  waits until a window of Tarvelimo's has an enabled button (or
//                           radio button, or check box) labelled TEXT, then clicks it
//   window_text run COMMAND_LINE
//                           runs COMMAND_LINE as CreateProcess takes it, as a deployment tool
//                           runs a registered command, and returns its exit status once it ends
// TEXT is a label as it reads, without the '&' of its access key. A window of Tarvelimo's is a
// visible top-level window whose title holds "Tarvelimo". Gives up with status 1 after a minute.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD wait_ms = 60000;
constexpr DWORD poll_ms = 100;

/// The text of `window`, asked of its own thread, so that the text of another process's edit
/// box comes as it shows; empty if it does not answer within two seconds.
std::wstring text_of(HWND window) {
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length) == 0) {
    return {};
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                          SMTO_ABORTIFHUNG, 2000, &copied) == 0) {
    return {};
  }
  text.resize(copied);
  return text;
}

std::wstring class_of(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

/// A label as it reads: without the '&' that marks its access key ("&&" is one '&').
std::wstring as_read(const std::wstring& label) {
  std::wstring read;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == L'&' && i + 1 < label.size()) {
      ++i;
    }
    read += label[i];
  }
  return read;
}

std::vector<HWND> tarvelimo_windows() {
  std::vector<HWND> windows;
  EnumWindows(
      [](HWND window, LPARAM found) -> BOOL {
        if (IsWindowVisible(window) != 0 &&
            text_of(window).find(L"Tarvelimo") != std::wstring::npos) {
          reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

/// The visible controls of `window`, its pages' controls among them, in the order of the
/// window's own list.
std::vector<HWND> visible_controls(HWND window) {
  std::vector<HWND> controls;
  EnumChildWindows(
      window,
      [](HWND control, LPARAM found) -> BOOL {
        if (IsWindowVisible(control) != 0) {
          reinterpret_cast<std::vector<HWND>*>(found)->push_back(control);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&controls));
  return controls;
}

bool is_button(HWND control) { return _wcsicmp(class_of(control).c_str(), L"Button") == 0; }

/// The first window of Tarvelimo's, and its control, that reads `label`, polling until one
/// does; a window found by its title has itself for the control.
bool find_label(const std::wstring& label, bool clickable, HWND& window, HWND& control) {
  const DWORD start = GetTickCount();
  do {
    for (HWND candidate : tarvelimo_windows()) {
      if (!clickable && text_of(candidate) == label) {
        window = control = candidate;
        return true;
      }
      for (HWND child : visible_controls(candidate)) {
        if (as_read(text_of(child)) == label &&
            (!clickable || (is_button(child) && IsWindowEnabled(child) != 0))) {
          window = candidate;
          control = child;
          return true;
        }
      }
    }
    Sleep(poll_ms);
  } while (GetTickCount() - start < wait_ms);
  return false;
}

void print_utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

/// Prints the title, then each visible control's text on a line of its own, its own line ends
/// as lines indented by two spaces. The licence's text and the progress list are not labels,
/// and blank texts are left out.
void show(HWND window) {
  print_utf8(L"# " + text_of(window) + L"\n");
  for (HWND control : visible_controls(window)) {
    const std::wstring kind = class_of(control);
    if (kind.rfind(L"RichEdit", 0) == 0 || kind == L"SysListView32") {
      continue;
    }
    const std::wstring text = text_of(control);
    if (text.find_first_not_of(L" \r\n") == std::wstring::npos) {
      continue;  // the branding line, a blank
    }
    std::wstring line;
    for (wchar_t c : text) {
      if (c == L'\r') {
        continue;
      }
      line += c;
      if (c == L'\n') {
        line += L"  ";
      }
    }
    print_utf8(line + L"\n");
  }
  std::fflush(stdout);
}

/// Runs `command_line` with no console of its own and waits for it; its exit status, or 255 if it
/// could not be started.
int run(std::wstring command_line) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process) == 0) {
    return 255;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 255;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: window_text show|click TEXT, or window_text run COMMAND_LINE\n", stderr);
    return 2;
  }
  _setmode(_fileno(stdout), _O_BINARY);  // UTF-8 as it is, with no CR added to a line end
  const std::wstring command = argv[1];
  if (command == L"run") {
    return run(argv[2]);
  }
  const std::wstring label = argv[2];
  HWND window = nullptr;
  HWND control = nullptr;
  if (!find_label(label, command == L"click", window, control)) {
    print_utf8(L"window_text: nothing of Tarvelimo's reads \"" + label + L"\"\n");
    for (HWND shown : tarvelimo_windows()) {
      show(shown);
    }
    return 1;
  }
  if (command == L"click") {
    PostMessageW(control, BM_CLICK, 0, 0);
  } else {
    show(window);
  }
  return 0;
}
