; The Windows installer: installs quarvel.exe and quarvel-convert.exe for the current user only
; (no administrator rights), adds a Start-menu shortcut and an uninstaller.
; makensis gets everything that changes from CMake (packaging/windows/Package.cmake):
;   VERSION      the project's version, e.g. 1.00
;   VERSION_QUAD the same as four numbers for the version resource, e.g. 1.0.0.0
;   STAGE_DIR    the folder holding the files to install
;   ICON         the icon of the installer and the uninstaller
;   WELCOME_BITMAP  the 164 x 314 picture of the welcome and finish pages
;   OUTFILE      the installer to write
;   UNCOMPRESSED (optional) stores everything as it is, so that a test can read the texts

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
!ifdef UNCOMPRESSED
  SetCompress off
!else
  SetCompressor /SOLID lzma
!endif
ManifestDPIAware true

!define APP_NAME "Quarvel"
!define PUBLISHER "Quarvel developers"
!define UNINSTALL_ROOT "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define DEFAULT_DIR "$LOCALAPPDATA\Programs\Quarvel"

Name "${APP_NAME} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "${DEFAULT_DIR}"
InstallDirRegKey HKCU "Software\Quarvel" "InstallDir"
; The pages' own words, not the installer maker's name and version.
BrandingText "${APP_NAME} ${VERSION}"
Caption "${APP_NAME} ${VERSION} Setup"
UninstallCaption "${APP_NAME} ${VERSION} Uninstall"

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "${APP_NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${APP_NAME} ${VERSION} setup"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}, MIT licence"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "WinMessages.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME_BITMAP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WELCOME_BITMAP}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\quarvel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Quarvel"

; Quarvel changes no system file, so the welcome asks for nothing to be closed.
!define MUI_WELCOMEPAGE_TEXT "Setup will install $(^NameDA) into your own user folder, without \
administrator rights.$\r$\n$\r$\n$_CLICK"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW TitleWithoutSubCaption
!insertmacro MUI_PAGE_WELCOME
; The MIT licence asks nothing of the user who installs: the page is a notice, not an agreement.
!define MUI_LICENSEPAGE_TEXT_TOP "Quarvel is free software under the MIT licence:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "You may use, copy, change and share Quarvel under these \
terms. $_CLICK"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW TitleWithoutSubCaption
!insertmacro MUI_PAGE_LICENSE "${STAGE_DIR}\LICENSE.txt"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW TitleWithoutSubCaption
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_CUSTOMFUNCTION_SHOW TitleWithoutSubCaption
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW TitleWithoutSubCaption
!insertmacro MUI_PAGE_FINISH
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.TitleWithoutSubCaption
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.TitleWithoutSubCaption
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Each page gives the window a sub-caption of one space, which would end the title in a space:
; the title is set again without it.
!macro TitleWithoutSubCaption PREFIX CAPTION
  Function ${PREFIX}TitleWithoutSubCaption
    SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:${CAPTION}"
  FunctionEnd
!macroend
!insertmacro TitleWithoutSubCaption "" "${APP_NAME} ${VERSION} Setup"
!insertmacro TitleWithoutSubCaption "un." "${APP_NAME} ${VERSION} Uninstall"

; Every copy has an uninstall entry of its own: the copy in the default folder "Quarvel", one in
; another folder (/D=) an entry named after that folder, so that installing a second copy
; elsewhere does not take over the first one's entry, nor removing it the first one's.
Var UninstallKey
Var CopyName
!macro ChooseUninstallKey PREFIX REPLACE
  Function ${PREFIX}ChooseUninstallKey
    StrCpy $UninstallKey "${UNINSTALL_ROOT}\Quarvel"
    StrCpy $CopyName "${APP_NAME}"
    StrCmp "$INSTDIR" "${DEFAULT_DIR}" done
    ; A registry key's name holds no backslash.
    ${REPLACE} "$INSTDIR" "\" "/" "+" $0
    StrCpy $UninstallKey "${UNINSTALL_ROOT}\Quarvel ($0)"
    StrCpy $CopyName "${APP_NAME} ($INSTDIR)"
    done:
  FunctionEnd
!macroend
!insertmacro ChooseUninstallKey "" "${WordReplace}"
!insertmacro ChooseUninstallKey "un." "${un.WordReplace}"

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
  Call ChooseUninstallKey
  ; An earlier version gave every copy the entry "Quarvel": this copy's old entry goes.
  ReadRegStr $0 HKCU "${UNINSTALL_ROOT}\Quarvel" "InstallLocation"
  StrCmp $0 "$INSTDIR" 0 entry
  StrCmp $UninstallKey "${UNINSTALL_ROOT}\Quarvel" entry
  DeleteRegKey HKCU "${UNINSTALL_ROOT}\Quarvel"
  entry:
  WriteRegStr HKCU "$UninstallKey" "DisplayName" "$CopyName"
  WriteRegStr HKCU "$UninstallKey" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "$UninstallKey" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "$UninstallKey" "DisplayIcon" "$INSTDIR\quarvel.exe"
  WriteRegStr HKCU "$UninstallKey" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "$UninstallKey" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "$UninstallKey" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "$UninstallKey" "EstimatedSize" $0
  WriteRegDWORD HKCU "$UninstallKey" "NoModify" 1
  WriteRegDWORD HKCU "$UninstallKey" "NoRepair" 1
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

  Call un.ChooseUninstallKey
  DeleteRegKey HKCU "$UninstallKey"
  ; The shortcut and the folder the next install proposes are left to the copy they point at.
  ReadRegStr $0 HKCU "Software\Quarvel" "InstallDir"
  StrCmp $0 "$INSTDIR" 0 kept
  Delete "$SMPROGRAMS\Quarvel.lnk"
  DeleteRegKey HKCU "Software\Quarvel"
  kept:
SectionEnd
