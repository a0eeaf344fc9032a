#pragma once

// Small button pictures drawn by the program, so that every platform shows
// the same ones: a printer, two sheets (copy) and a picture (copy chart).

#include <QIcon>

QIcon PrintGlyph();
QIcon CopyGlyph();
QIcon PictureGlyph();
