#pragma once

// tallion-cli: runs a menu command's analysis on the selection its options
// make, exactly as the menu runs it, and writes the table its result window
// shows. It links the core library only.

#include "state/uSelection.h"

#include <QStringList>

#include <functional>

class QTextStream;

// Exit statuses: 0 done, 1 a database error, 2 bad input (an unknown
// command, option, code or value, or a command the selection disables),
// 130 cancelled by Ctrl+C (SIGINT) while the command's statements ran.
enum TCliExit { ceOk = 0, ceDatabase = 1, ceInput = 2, ceCancelled = 130 };

// Runs the tool with its arguments (without the program name); writes the
// table to out (or the file of --output) and messages to err.
int RunCli(const QStringList &arguments, QTextStream &out, QTextStream &err);

// The selection that tallion-cli's selection options make (--dataframe,
// --codes, --sex, ...), from the program's defaults; for tools that run the
// analyses the same way, such as the benchmark. Throws EInputError on a bad
// option or value.
TSelection SelectionFromOptions(const QStringList &arguments);

// Runs work (an analysis) on a worker thread with a connection of its own;
// Ctrl+C (SIGINT) meanwhile cancels its statement, and the call throws
// ECancelled. A second Ctrl+C ends the program.
void RunInterruptibly(const std::function<void()> &work);
