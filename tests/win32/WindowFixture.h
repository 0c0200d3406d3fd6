#pragma once

// quarvel.exe's main window made for real under Wine on a virtual display (hidden), and the
// same with a tag of four materials in a folder of its own, to drop on it.
// The other Windows headers need windows.h before them.
// clang-format off
#include <windows.h>
// clang-format on

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture/TagBuilder.h"
#include "platform/WideText.h"
#include "resource.h"
#include "win32/frmMain.h"

namespace quarvel::testing {

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        ASSERT_TRUE(window_.Create(SW_HIDE));
        main_ = window_.Handle();
        frame_ = GetDlgItem(main_, IDC_FRAME1);
        ASSERT_NE(frame_, nullptr);
        dpi_ = static_cast<int>(GetDpiForWindow(main_));
    }
    HWND Control(int id) const { return GetDlgItem(frame_, id); }
    int Scaled(int designPixels) const { return MulDiv(designPixels, dpi_, 96); }
    LRESULT ListCount() const { return SendMessageW(Control(IDC_LIST1), LB_GETCOUNT, 0, 0); }

    frmMain window_{GetModuleHandleW(nullptr)};
    HWND main_ = nullptr;
    HWND frame_ = nullptr;
    int dpi_ = 96;
};

// A folder of its own under the temporary folder, with letters outside ASCII in its name.
class DroppedTag : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"quarvel-\u00DCn\u00EFc\u00F8d\u00E9-" +
                  std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        tag_ = Narrow(folder_) + "\\hall.scenario_structure_bsp";
        Write(tag_, fixture::FourMaterialTag());
    }
    void TearDown() override {
        for (const std::string& path : written_) DeleteFileW(Widen(path).c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    void Write(const std::string& path, const fixture::Tag& tag) {
        const std::vector<std::uint8_t> bytes = fixture::BuildTagBytes(tag);
        HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        written_.push_back(path);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        ASSERT_EQ(written, bytes.size());
    }
    // What Explorer hands a window when files are dropped on it.
    void Drop(const std::vector<std::string>& paths) {
        std::wstring list;
        for (const std::string& path : paths) list += Widen(path) + L'\0';
        list += L'\0';
        const SIZE_T bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GHND, bytes);
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(),
                    list.size() * sizeof(wchar_t));
        GlobalUnlock(memory);
        SendMessageW(main_, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    }

    std::wstring folder_;
    std::string tag_;
    std::vector<std::string> written_;
};

}  // namespace quarvel::testing
