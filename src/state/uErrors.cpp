/*
 * Holds the one installed message handler in a function-local static and passes shown messages to
 * it or, without one, to qWarning.
 */
#include "uErrors.h"

#include <QtGlobal>

namespace {

TMessageHandler &Handler()
{
    static TMessageHandler handler;
    return handler;
}

}  // namespace

void SetErrorMessageHandler(TMessageHandler handler)
{
    Handler() = std::move(handler);
}

void ShowErrorMessage(const QString &caption, const QString &text)
{
    if (Handler())
        Handler()(caption, text);
    else
        qWarning("%s: %s", qPrintable(caption), qPrintable(text));
}
