// Message boxes and the simple dialogs, as forms of our own: they run a modal
// loop like any form, so a scripted display can read and answer them.
#pragma once
#include "host/forms/Forms.h"

namespace host {

// The platform's MessageBox: MB_ flags choose the buttons (MB_OK, MB_YESNO…),
// the icon and the default button; the answer is IDOK, IDYES, IDNO…
// (IDCANCEL when the box is closed without a button, or IDOK for a box with
// only an OK button).
int MessageBox(HWND owner, const AnsiString& text, const AnsiString& caption, UINT flags);
// An OK box titled with the application title.
void ShowMessage(const AnsiString& text);

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
  mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64,
  mbAll = 128, mbNoToAll = 256, mbYesToAll = 512, mbHelp = 1024,
};
using TMsgDlgButtons = unsigned;
int MessageDlg(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0);

}  // namespace host
