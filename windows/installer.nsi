; The Windows installer: per user (no administrator needed), into the user's own programs folder,
; with a Start-menu entry and an uninstaller listed among the installed programs. The files come
; from the folder windows/stage.cmake staged, listed in STAGE.files.nsh; the uninstaller removes
; exactly those (STAGE.uninstall.nsh), the folders they made when empty, the entry and itself.
; There is one Tarvick at a time, with one entry: an earlier one, of any version and in any
; folder, is first removed by its own uninstaller, which knows the files it installed, so that a
; file this version no longer installs goes too; the player's own files in its folder stay.
;   makensis -DVERSION=X.Y.Z -DSTAGE=folder -DOUTFILE=setup.exe windows/installer.nsi
; A 64-bit installer for the 64-bit program (it needs no 32-bit Windows layer).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define NAME "Tarvick"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvick"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tarvick"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "${STAGE}/../tarvick.ico"
UninstallIcon "${STAGE}/../tarvick.ico"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${NAME} ${VERSION} setup"
VIAddVersionKey "CompanyName" "Tarvick developers"
VIAddVersionKey "LegalCopyright" "Tarvick developers, MIT licence"

Page directory "" "" CheckFolder
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Leaving the folder page: a Tarvick already installed in another folder is named, and the
; player may go back. (A silent install shows no page: it removes that copy without asking.)
Function CheckFolder
  ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $R1 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  StrCmp $R0 "" done
  IfFileExists "$R0\uninstall.exe" 0 done
  StrCmp $R0 $INSTDIR done
  MessageBox MB_OKCANCEL|MB_ICONINFORMATION "Tarvick $R1 is installed in $R0. It will be removed from there first, so that one Tarvick remains (your own files in that folder stay)." /SD IDOK IDOK done
  Abort
done:
FunctionEnd

; Runs the earlier Tarvick's uninstaller, silently, and waits for it. `_?=` makes it run in place
; rather than from a copy in the temporary folder (so ExecWait waits for the work itself); it
; comes last and takes the rest of the line, spaces included. Run in place, the uninstaller cannot
; delete itself: that, and its folder when nothing else is left, is done here.
Function RemoveEarlier
  ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $R0 "" done
  IfFileExists "$R0\uninstall.exe" 0 done
  DetailPrint "Removing the earlier Tarvick from $R0"
  ClearErrors
  ExecWait '"$R0\uninstall.exe" /S _?=$R0' $R1
  IfErrors failed
  StrCmp $R1 0 0 failed
  Delete "$R0\uninstall.exe"
  RMDir "$R0"
  Goto done
failed:
  MessageBox MB_ICONSTOP "The earlier Tarvick in $R0 could not be removed: its uninstaller failed ($R1)." /SD IDOK
  Abort
done:
FunctionEnd

Section "Tarvick"
  SetShellVarContext current
  Call RemoveEarlier
  !include "${STAGE}.files.nsh"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Tarvick.lnk" "$INSTDIR\tarvick.exe" "" "$INSTDIR\tarvick.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Tarvick developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tarvick.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Tarvick.lnk"
  !include "${STAGE}.uninstall.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
