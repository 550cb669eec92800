#pragma once

#include "dataset/DataSource.h"
#include "dataset/Query.h"
#include "search/SearchSql.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace erp::ui {
class FormBase;
class GridView;
} // namespace erp::ui

namespace erp::search {

// How the dialog opens: the grid alone, or the grid with the search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The global search dialog: lets the user pick one row of any SELECT statement, narrowing the
// rows with a one-condition search and sorting them by a column title, and gives back one
// column of the chosen row.
//
// The library creates its instances at start-up, before the host has let it create the
// application object, so the dialog itself is not a widget: its window is built the first
// time it is needed and then kept, with whatever the user left in it (search text, letter
// case, size and place), for every later call.
class TF_PesquisaGlobal : public QObject {
    Q_OBJECT
public:
    ~TF_PesquisaGlobal() override;

    // Shows the rows of `SQL` modally and returns the chosen row's value of column
    // `ResultField` (1-based, over all of the statement's columns), or null when the user
    // cancels or closes the window. `DefaultField` and `DefaultOperator` (1-based, 0 for none)
    // preselect the field and operator lists in word-search mode; `OrderField` names a column
    // to order by at first. A statement the database refuses raises before the window shows.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

    static QString Predicado(const QString& operador, const QString& valor) {
        return search::Predicado(operador, valor);
    }

    // The window, built on first use (an application object must exist by then). The
    // component pointers below are valid while it lives.
    ui::FormBase* form();

    // The statement's rows, all of them in memory, and the link the grid reads them through.
    dataset::Query cdsMain;
    dataset::DataSource DataSource1;

    QWidget* Panel_ToolBar = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr; // fields
    QComboBox* ComboBox2 = nullptr; // operators
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    ui::GridView* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr; // form and grid
    QMenu* PopupMenu2 = nullptr; // search box
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QAction* Localizar1 = nullptr;

    // Event handlers (bound in buildForm). A handler that "clicks" a button calls the button's
    // handler directly, so it runs even while the button is disabled.
    void B_OKClick();
    void B_CancelaClick();
    void B_LocalizaClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    void Word_SearchChange();
    void Word_SearchKeyDown(int key);
    void FormShow();
    void cdsMainAfterOpen();
    void Pesquisar1Click();
    void OK1Click();
    void Cancela1Click();
    void Localizar1Click();

protected:
    TF_PesquisaGlobal(const QString& name, dataset::Connection& connection);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter or Esc pressed in the open list of one of the dialog's combo boxes.
    bool popupListKey(QObject* watched, QEvent* event) const;

private:
    void buildForm();
    QWidget* buildToolBar(QWidget* parent);
    QWidget* buildSearchPanel(QWidget* parent);
    void buildGrid(QWidget* parent);
    void buildMenus();

    void prepareWordSearch(int DefaultField, int DefaultOperator);
    LetterCase letterCase() const;
    // Runs the statement again with `lines`; the pointer shows an hourglass meanwhile.
    void reopenWith(const QStringList& lines);
    QVariant chosenValue(int ResultField) const;

    QPointer<ui::FormBase> window_;
    QList<QPointer<QObject>> dropDownLists_; // the combo boxes' lists, while they exist
    int Tag = 0; // 1 while opened in word-search mode; read by FormShow
};

class TF_PesquisaGlobal7 : public TF_PesquisaGlobal {
    Q_OBJECT
public:
    TF_PesquisaGlobal7(); // on Global_Library's connection
    explicit TF_PesquisaGlobal7(dataset::Connection& connection);
};

class TF_PesquisaGlobalXE : public TF_PesquisaGlobal {
    Q_OBJECT
public:
    TF_PesquisaGlobalXE(); // on Global_Library's connection
    explicit TF_PesquisaGlobalXE(dataset::Connection& connection);
};

} // namespace erp::search
