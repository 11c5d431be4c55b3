/*
 * Splits a message's button value into icon, buttons and default button with three bit masks that
 * do not overlap, and passes them with text and title to the UI services.
 */
#include "annexes/framework/AnnexMessage.h"

namespace q7305::annex {

MsgIcon iconOf(int buttons) {
  // The masked bits are compared as one field, since 48 holds the bits of both 16 and 32. A value
  // of 292 leaves 32, 4 and 256 under the three masks: question icon, Yes/No, second button.
  switch (buttons & 0x70) {
    case 16:
      return MsgIcon::Critical;
    case 32:
      return MsgIcon::Question;
    case 48:
      return MsgIcon::Exclamation;
    case 64:
      return MsgIcon::Information;
    default:
      return MsgIcon::None;
  }
}

MsgButtons buttonsOf(int buttons) {
  switch (buttons & 0x7) {
    case 1:
      return MsgButtons::OkCancel;
    case 2:
      return MsgButtons::AbortRetryIgnore;
    case 3:
      return MsgButtons::YesNoCancel;
    case 4:
      return MsgButtons::YesNo;
    case 5:
      return MsgButtons::RetryCancel;
    default:
      return MsgButtons::Ok;
  }
}

MsgDefault defaultOf(int buttons) {
  switch (buttons & 0x300) {
    case 256:
      return MsgDefault::Second;
    case 512:
      return MsgDefault::Third;
    default:
      return MsgDefault::First;
  }
}

MsgAnswer showMessage(const Message& m) {
  return ui().message(m.text, m.title, iconOf(m.buttons), buttonsOf(m.buttons),
                      defaultOf(m.buttons));
}

MsgAnswer showMessage(const Message& form, const QString& text) {
  return showMessage(form.withText(text));
}

}  // namespace q7305::annex
