; The installer's own texts in English, for English and for every other language it carries but
; Indonesian. NSIS's own texts in those languages are left as they are.

!define UNINSTALL_LINK_ENGLISH "Uninstall Tarvelimo"
!define README_LINK_ENGLISH "Read me"

!macro english_strings LANGUAGE_ID
  LangString options_title ${LANGUAGE_ID} "Installation Options"
  LangString options_subtitle ${LANGUAGE_ID} "Choose how Tarvelimo can be started."
  LangString options_text ${LANGUAGE_ID} "With $INSTDIR on the PATH, Tarvelimo starts when you type tarvelimo in any Command Prompt. The shortcuts are made for the current user only if the PATH of the current user is chosen, else for all users."
  LangString path_none ${LANGUAGE_ID} "Do not add Tarvelimo to the PATH"
  LangString path_user ${LANGUAGE_ID} "Add Tarvelimo to the PATH of the current user"
  LangString path_all ${LANGUAGE_ID} "Add Tarvelimo to the PATH of all users"
  LangString desktop_option ${LANGUAGE_ID} "Create a Tarvelimo shortcut on the desktop"
  LangString uninstall_link ${LANGUAGE_ID} "${UNINSTALL_LINK_ENGLISH}"
  LangString path_added ${LANGUAGE_ID} "Added to the PATH: $INSTDIR"
  LangString path_removed ${LANGUAGE_ID} "Removed from the PATH: $INSTDIR"
  LangString path_too_long ${LANGUAGE_ID} "The PATH is too long for this installer to change safely, so it is left as it was; Tarvelimo is installed. For tarvelimo to be typed in a Command Prompt, add $INSTDIR to the PATH yourself (search the Start menu for $\"environment variables$\")."
  LangString path_left_in_place ${LANGUAGE_ID} "The PATH is too long for this uninstaller to change safely, so it still holds $INSTDIR; Tarvelimo is removed. Remove that folder from the PATH yourself (search the Start menu for $\"environment variables$\")."
  LangString bad_path_option ${LANGUAGE_ID} "Unknown value of /PATH: use /PATH=none, /PATH=user or /PATH=all."
  LangString bad_switch ${LANGUAGE_ID} "Unknown switch: $0$\r$\n$\r$\nThis installer takes /S, /PATH=none, /PATH=user, /PATH=all, /DESKTOP, and /D= last."
  LangString bad_folder_option ${LANGUAGE_ID} "/D=$R1 cannot be taken. /D= must come last, without quotes, with a whole folder whose name is valid (without < > : $\" / | ? *), also for a folder with spaces: /D=C:\My Tools"
  LangString folder_not_made ${LANGUAGE_ID} "This folder cannot be made:$\r$\n$\r$\n$INSTDIR$\r$\n$\r$\nIts drive is not there, its name holds a character that no name can (< > : $\" / | ? *), or a part of its name is a file. Choose another folder."
  LangString no_space ${LANGUAGE_ID} "This drive has not enough room for Tarvelimo. Choose a folder on another drive."
  LangString stopped_folder ${LANGUAGE_ID} "Nothing was changed: the folder $INSTDIR cannot be made."
  LangString installed_same ${LANGUAGE_ID} "Tarvelimo ${VERSION} is already installed. Click OK to install it again, or Cancel to stop."
  LangString installed_other ${LANGUAGE_ID} "Tarvelimo $R2 is installed. Click OK to remove it and install Tarvelimo ${VERSION}, or Cancel to stop."
  LangString uninstall_failed ${LANGUAGE_ID} "The installed Tarvelimo could not be removed, as a file of it is in use. Close Tarvelimo, then run this installer again."
  LangString repairing ${LANGUAGE_ID} "The installed uninstaller cannot run: Tarvelimo is installed anew over it."
  LangString file_in_use_install ${LANGUAGE_ID} "This file is in use and cannot be written:$\r$\n$\r$\n$0$\r$\n$\r$\nClose Tarvelimo and click Retry, or click Cancel to stop the installation."
  LangString file_in_use ${LANGUAGE_ID} "This file is in use and cannot be deleted:$\r$\n$\r$\n$0$\r$\n$\r$\nClose Tarvelimo and click Retry, or click Cancel to stop the removal."
  LangString stopped_in_use ${LANGUAGE_ID} "Nothing was changed, as Tarvelimo is running. Close Tarvelimo, then run this installer again."
  LangString un_stopped_in_use ${LANGUAGE_ID} "Nothing was removed, as Tarvelimo is running. Close Tarvelimo, then remove it again."
  ; The uninstaller's last page is the same whether it is done or stopped: its header says which.
  LangString ^UnCompletedSubCaption ${LANGUAGE_ID} ""
  LangString program_description ${LANGUAGE_ID} "Converts whole numbers between decimal, binary, octal and hexadecimal"
  LangString steps_description ${LANGUAGE_ID} "Converts whole numbers and shows the working of each conversion (in Indonesian)"
  LangString practice_description ${LANGUAGE_ID} "Practises conversions: every answer checked, with the working when it is wrong (in Indonesian)"
  LangString readme_link ${LANGUAGE_ID} "${README_LINK_ENGLISH}"
  LangString readme_description ${LANGUAGE_ID} "How to use, install and remove Tarvelimo (in Indonesian)"
  LangString uninstall_description ${LANGUAGE_ID} "Removes Tarvelimo from this computer"
!macroend

!insertmacro english_strings ${LANG_ENGLISH}
; The installer's last page of its own shows this only when the install has stopped: once it is
; done, the finish page follows at once.
LangString ^CompletedSubCaption ${LANG_ENGLISH} ": Cancelled"
