; The Windows installer: installs quarvel.exe and quarvel-convert.exe for the current user only
; (no administrator rights), adds a Start-menu shortcut and an uninstaller.
; makensis gets everything that changes from CMake (packaging/windows/Package.cmake):
;   VERSION      the project's version, e.g. 1.00
;   VERSION_QUAD the same as four numbers for the version resource, e.g. 1.0.0.0
;   STAGE_DIR    the folder holding the files to install
;   ICON         the icon of the installer and the uninstaller
;   WELCOME_BITMAP  the 164 x 314 picture of the welcome and finish pages
;   OUTFILE      the installer to write

!macro Require NAME
  !ifndef ${NAME}
    !error "makensis needs -D${NAME}=..."
  !endif
!macroend
!insertmacro Require VERSION
!insertmacro Require VERSION_QUAD
!insertmacro Require STAGE_DIR
!insertmacro Require ICON
!insertmacro Require WELCOME_BITMAP
!insertmacro Require OUTFILE

; A 64-bit installer for 64-bit programs: it also runs under a 64-bit-only Wine.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define APP_NAME "Quarvel"
!define PUBLISHER "Quarvel developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarvel"

Name "${APP_NAME} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Quarvel"
InstallDirRegKey HKCU "Software\Quarvel" "InstallDir"

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "${APP_NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${APP_NAME} ${VERSION} setup"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}, MIT licence"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME_BITMAP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WELCOME_BITMAP}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\quarvel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Quarvel"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE_DIR}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Shortcuts and the uninstall entry belong to the current user, like the files.
Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; A running program's file can be neither replaced nor removed. Rather than leave a new
; quarvel-convert.exe beside an old quarvel.exe, or half of Quarvel after an uninstall, both
; stop before they touch anything: they ask the user to close Quarvel, and a silent run fails
; (exit code 2).
!macro FailIfRunning FILE
  IfFileExists "$INSTDIR\${FILE}" 0 +5
    ClearErrors
    FileOpen $0 "$INSTDIR\${FILE}" a
    IfErrors running
    FileClose $0
!macroend

!macro RefuseWhileQuarvelRuns PREFIX WORK
  Function ${PREFIX}RefuseWhileQuarvelRuns
    check:
    !insertmacro FailIfRunning quarvel.exe
    !insertmacro FailIfRunning quarvel-convert.exe
    Return
    running:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Quarvel is running. Close it, then choose Retry to go on ${WORK}." /SD IDCANCEL IDRETRY check
    SetErrorLevel 2
    Abort "Quarvel is running, so nothing was changed."
  FunctionEnd
!macroend
!insertmacro RefuseWhileQuarvelRuns "" "installing"
!insertmacro RefuseWhileQuarvelRuns "un." "uninstalling"

; A file that cannot be written stops the installation instead of being skipped.
AllowSkipFiles off

Section "Quarvel"
  Call RefuseWhileQuarvelRuns
  SetOutPath "$INSTDIR"
  File "${STAGE_DIR}\quarvel.exe"
  File "${STAGE_DIR}\quarvel-convert.exe"
  File "${STAGE_DIR}\README.txt"
  File "${STAGE_DIR}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Quarvel.lnk" "$INSTDIR\quarvel.exe"

  WriteRegStr HKCU "Software\Quarvel" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quarvel.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes exactly what the installer put in place, so files a user added to the folder stay
; (and then so does the folder).
Section "Uninstall"
  Call un.RefuseWhileQuarvelRuns
  Delete "$INSTDIR\quarvel.exe"
  Delete "$INSTDIR\quarvel-convert.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\Quarvel.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Quarvel"
SectionEnd
