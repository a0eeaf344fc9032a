#pragma once

// TFrmIcpcTree: the read-only tree of the ICPC chapters and their seven
// components (six for chapter Z). A component opens on the codes of its
// range in the loaded dataframe's ICPC table. The tree opens on the chapter
// and component of a given code ("A01" from the Help menu).

#include "windows/fStandard.h"

class QTreeWidget;
class QTreeWidgetItem;

class TFrmIcpcTree : public TFrmStandard {
    Q_OBJECT
public:
    explicit TFrmIcpcTree(QWidget *owner = nullptr);
    ~TFrmIcpcTree() override;

    // The code whose chapter and component are opened in advance.
    void SetSelCode(const QString &code) { FSelCode = code; }
    const QString &SelCode() const { return FSelCode; }

    QTreeWidget *TreeView;

protected:
    void FormShow() override;

private:
    void FillChapters();
    void TreeViewExpanding(QTreeWidgetItem *node);
    void AddComponents(QTreeWidgetItem *chapter, int openComponent);
    // Adds the codes of the component's range; false when the table could
    // not be read.
    bool AddCodes(QTreeWidgetItem *component);

    QString FSelCode;
};
