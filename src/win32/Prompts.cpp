#include "win32/Prompts.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "frontend/Version.h"
#include "platform/WideText.h"

namespace quarvel {
namespace {

// Room for the longest path the file system takes, with its NUL.
constexpr std::size_t kPathCapacity = 32768;

void AppendUpToNul(std::wstring& out, const std::string& text) {
    const std::wstring wide = Widen(text);
    out.append(wide.begin(), std::find(wide.begin(), wide.end(), L'\0'));
    out.push_back(L'\0');
}

enum class PromptKind { open, save };

std::optional<std::string> AskForFile(HWND owner, PromptKind kind, const std::string& title,
                                      const FileFilter& filter, const std::string& initialName) {
    std::vector<wchar_t> file(kPathCapacity, L'\0');
    std::wstring initial = Widen(initialName);
    std::replace(initial.begin(), initial.end(), L'/', L'\\');
    // A kept name too long for the buffer is not offered rather than offered cut short.
    if (initial.size() < file.size()) std::copy(initial.begin(), initial.end(), file.begin());

    const std::wstring wideTitle = Widen(title);
    const std::wstring wideFilter = FilterText(filter);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = wideFilter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = wideTitle.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;

    const BOOL chosen =
        kind == PromptKind::open ? GetOpenFileNameW(&dialog) : GetSaveFileNameW(&dialog);
    // A cancel and a dialog that failed to show both count as no choice.
    if (!chosen || file[0] == L'\0') return std::nullopt;
    return Narrow(file.data());
}

// The window the user asked from: the active one when it is the main window or one it owns
// (Ctrl+O in the UV window), so that the focus goes back there when the prompt closes; the main
// window otherwise.
HWND PromptOwner(HWND main) {
    HWND active = GetActiveWindow();
    if (active != nullptr && (active == main || GetWindow(active, GW_OWNER) == main)) {
        return active;
    }
    return main;
}

}  // namespace

std::wstring FilterText(const FileFilter& filter) {
    std::wstring text;
    AppendUpToNul(text, filter.description);
    AppendUpToNul(text, filter.pattern);
    text.push_back(L'\0');
    return text;
}

std::optional<std::string> DialogPrompter::AskOpen(const std::string& title,
                                                   const FileFilter& filter,
                                                   const std::string& initialName) {
    return AskForFile(PromptOwner(owner_), PromptKind::open, title, filter, initialName);
}

std::optional<std::string> DialogPrompter::AskSave(const std::string& title,
                                                   const FileFilter& filter,
                                                   const std::string& initialName) {
    return AskForFile(PromptOwner(owner_), PromptKind::save, title, filter, initialName);
}

void MessageBoxShower::ShowWarning(const Warning& warning) {
    MessageBoxW(owner_, Widen(WarningText(warning)).c_str(), Widen(kProductName).c_str(),
                MB_OK | MB_ICONWARNING);
}

}  // namespace quarvel
