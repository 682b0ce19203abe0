; SPDX-License-Identifier: MIT
; The Windows installer, as scripts/windows.sh makes it:
;   makensis -DVERSION=<version> -DLISTS=<folder> -DOUTFILE=<setup.exe> kalidor.nsi
; LISTS holds files.nsh and unfiles.nsh, the File and Delete lines of the
; program's files. /S installs and uninstalls without a window.
Unicode true
; 64-bit stub: the program is 64-bit, and so is the Wine it is tested on.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kalidor"

Name "Kalidor ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kalidor"
InstallDirRegKey HKLM "Software\Kalidor" "InstallDir"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "French"

Function .onInit
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "Kalidor"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    !include "${LISTS}/files.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Kalidor.lnk" "$INSTDIR\kalidor.exe"
    WriteRegStr HKLM "Software\Kalidor" "InstallDir" "$INSTDIR"

    ; Offered in the Open With list of ".pl" files, without taking the
    ; default from the program that has it (Perl, often).
    WriteRegStr HKLM "Software\Classes\Applications\kalidor.exe" "FriendlyAppName" "Kalidor"
    WriteRegStr HKLM "Software\Classes\Applications\kalidor.exe\SupportedTypes" ".pl" ""
    WriteRegStr HKLM "Software\Classes\Applications\kalidor.exe\shell\open\command" "" '"$INSTDIR\kalidor.exe" "%1"'
    WriteRegStr HKLM "Software\Classes\.pl\OpenWithList\kalidor.exe" "" ""

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kalidor"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Kalidor"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kalidor.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    ; Only what the installer put there: a folder the user chose may hold more.
    !include "${LISTS}/unfiles.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Kalidor.lnk"
    DeleteRegKey HKLM "Software\Classes\Applications\kalidor.exe"
    DeleteRegKey HKLM "Software\Classes\.pl\OpenWithList\kalidor.exe"
    DeleteRegKey HKLM "Software\Kalidor"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
