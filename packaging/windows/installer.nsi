; Quorvane's Windows installer, built by scripts/package-windows.sh with makensis:
;   makensis -DVERSION=x.y.z -DSTAGE=<folder> -DOUTFILE=<setup.exe> -DSIZE_KB=<n> installer.nsi
; STAGE holds the install tree (quorvane.exe, Overlay.exe, share\quorvane\..., the
; licences) and the two lists made from it: install-files.nsh (File lines) and
; uninstall-files.nsh (Delete and RMDir lines for exactly those files and folders).
;
; A per-user install: no administrator rights, %LOCALAPPDATA%\Programs\Quorvane, a
; Start-menu shortcut and an entry in Apps & features under HKCU. The data tree ships in
; share\quorvane: Quorvane makes the user's own tree in %LOCALAPPDATA%\Quorvane from it
; and brings it up to date after an upgrade, never replacing the user's files, so an
; install over an older one leaves the user's whitelist and settings as they are.

; A 64-bit installer for the 64-bit program: it also runs where Wine or Windows has no
; 32-bit layer, and sees the user's folders and registry without redirection.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "WinMessages.nsh"

!define APP_NAME "Quorvane"
!define PUBLISHER "The Quorvane developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "${APP_NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quorvane"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP_NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${APP_NAME} installer"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ICON "${STAGE}/quorvane.ico"
!define MUI_UNICON "${STAGE}/quorvane.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorvane.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A running Quorvane holds quorvane.exe open, which neither an install over it nor the
; uninstaller could then replace or remove: it is asked to close (silently: closed) as
; its title bar's button would, and waited for at most 10 s.
!macro CLOSE_RUNNING_QUORVANE un
Function ${un}closeRunningQuorvane
    FindWindow $0 "" "Quorvane"
    StrCmp $0 0 done
    MessageBox MB_OKCANCEL|MB_ICONINFORMATION "Quorvane is running. Press OK to close it and go on." /SD IDOK IDOK close
    Abort
close:
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=2000
    StrCpy $1 0
wait:
    Sleep 200
    FindWindow $0 "" "Quorvane"
    StrCmp $0 0 closed
    IntOp $1 $1 + 1
    IntCmp $1 50 0 wait
    MessageBox MB_ICONSTOP "Quorvane did not close. Close it, then run this again." /SD IDOK
    Abort
closed:
    ; The window goes first; the process ends just after.
    Sleep 1000
done:
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_QUORVANE ""
!insertmacro CLOSE_RUNNING_QUORVANE "un."

Function .onInit
    SetShellVarContext current
    Call closeRunningQuorvane
FunctionEnd

Function un.onInit
    SetShellVarContext current
    Call un.closeRunningQuorvane
FunctionEnd

Section "Quorvane" SectionProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    !include "${STAGE}/install-files.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; Started in the program's folder, which holds no data tree: Quorvane then runs in
    ; the user's own tree.
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\Quorvane.lnk" "$INSTDIR\quorvane.exe" "" "$INSTDIR\quorvane.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvane.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    ; Only what the installer put there: a folder the user chose may hold other files.
    !include "${STAGE}/uninstall-files.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    Delete "$SMPROGRAMS\Quorvane.lnk"
    DeleteRegValue HKCU "${RUN_KEY}" "Quorvane"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"

    ; The user's whitelist, settings and logs stay unless the user asks; a silent
    ; uninstall keeps them.
    IfFileExists "$LOCALAPPDATA\Quorvane\*.*" 0 done
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
        "Also remove your Quorvane data (whitelist, settings, language and logs) in $LOCALAPPDATA\Quorvane?" \
        /SD IDNO IDNO done
    RMDir /r "$LOCALAPPDATA\Quorvane"
done:
SectionEnd
