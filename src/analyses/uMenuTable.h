#pragma once

// The main window's menus as data: every menu and item with its name,
// caption, shortcut, hint and flags, in menu order. The window builds its
// menu bar from these tables and attaches the commands by item name.

#include <QVector>

enum TMenuFlag : unsigned {
    mfNone = 0,
    mfHidden = 1u << 0,      // created but never made visible
    mfCheckable = 1u << 1,
    mfChecked = 1u << 2,     // checked at design
    mfSeparator = 1u << 3,   // a separator line (name and caption unused)
    mfSubmenu = 1u << 4,     // the item opens a submenu named by the item
    mfDisabled = 1u << 5,    // disabled at design
};

struct TMenuDef {
    const char *name;     // "MiEpi"
    const char *caption;  // "Episodes"
    unsigned flags;
};

struct TMenuItemDef {
    const char *menu;      // the owning menu or submenu
    const char *name;      // "MiEpiTop"
    const char *caption;
    const char *shortcut;  // portable text ("Ctrl+1"), empty for none
    const char *hint;
    unsigned flags;
    int radioGroup;        // 0: none; items of one group are exclusive
};

// Radio groups.
enum TRadioGroup { rgNone = 0, rgDataframe = 1, rgSexAge = 2, rgTop = 3 };

const QVector<TMenuDef> &MainMenus();
const QVector<TMenuItemDef> &MainMenuItems();
