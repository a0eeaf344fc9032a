#pragma once

// How the selection dialogs tell the user that something failed or that an
// input was corrected: an error box with an OK button. Tests replace it.

#include <QString>

#include <functional>

class QWidget;

using TDialogMessageSink = std::function<void(QWidget *parent, const QString &text)>;

// Replaces the error box; an empty sink puts the box back.
void SetDialogMessageSink(TDialogMessageSink sink);
void ShowDialogError(QWidget *parent, const QString &text);
