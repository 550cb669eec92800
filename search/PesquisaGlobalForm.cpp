// The search dialog's window: widgets, menus, shortcuts and the bindings of the handlers.
#include "search/PesquisaGlobal.h"

#include "ui/DesignFonts.h"
#include "ui/EventGuard.h"
#include "ui/FormBase.h"
#include "ui/GridView.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace erp::search {

namespace {

// Sized in pixels, like the window's fixed widths and heights, so the text keeps its proportion to
// them whatever the screen's dots per inch.
QFont pixelFont(const QString& family, int pixels, bool bold = false) {
    QFont font = ui::designFont(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QWidget* whitePanel(const QString& name, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    // A plain child widget does not paint its own background: without this the white set below
    // would not show.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

QToolButton* toolButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // tool buttons never take the focus from the grid or the box
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedSize(65, 26);
    button->setStyleSheet(QStringLiteral("QToolButton { color: navy; font-weight: bold; }"));
    return button;
}

QFrame* line(const QString& name, QFrame::Shape shape, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(shape);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// Creating the action does not make its keys work. buildMenus does that by adding it to widgets
// and choosing the shortcut context.
QAction* menuItem(const QString& name, const QString& caption, QList<QKeySequence> keys, QObject* parent) {
    auto* action = new QAction(caption, parent);
    action->setObjectName(name);
    action->setShortcuts(keys);
    return action;
}

} // namespace

// Called by form() when there is no window. The order matters: buildMenus attaches actions to the
// combo boxes, radio buttons, search box and grid, so it has to run after the three builders that
// create them.
void TF_PesquisaGlobal::buildForm() {
    auto* window = new ui::FormBase(objectName());
    // Set before the parts are built, because they pass window_ as the context of their
    // connections: a null one would make connect fail, and a live one ends the connections with
    // the window.
    window_ = window;
    window->setWindowTitle(QStringLiteral("Pesquisa "));
    window->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    window->setSizeGripEnabled(true);
    window->resize(506, 360);
    window->move(209, 128);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolBar(window));
    layout->addWidget(buildSearchPanel(window));
    buildGrid(window);
    // The tool bar and the search panel have fixed heights, so the stretch gives the grid all the
    // height the user adds.
    layout->addWidget(DBGrid1, 1);
    buildMenus();

    // The window is watched for Show events and the search box for key presses; eventFilter tells
    // them apart by the watched object.
    window->installEventFilter(this);
    Word_Search->installEventFilter(this);
    for (QComboBox* combo : {ComboBox1, ComboBox2}) {
        combo->view()->installEventFilter(this); // the list that drops down, see eventFilter
        dropDownLists_.append(combo->view());
    }
}

QWidget* TF_PesquisaGlobal::buildToolBar(QWidget* parent) {
    Panel_ToolBar = whitePanel(QStringLiteral("Panel_ToolBar"), parent);
    // Of the 37 pixels, the strip on top takes 5 and the buttons 26, which leaves 6 for the line
    // at the bottom.
    Panel_ToolBar->setFixedHeight(37);
    auto* layout = new QVBoxLayout(Panel_ToolBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget* top = whitePanel(QStringLiteral("Panel_TopToolBar"), Panel_ToolBar);
    top->setFixedHeight(5);
    layout->addWidget(top);

    auto* bar = new QWidget(Panel_ToolBar);
    bar->setObjectName(QStringLiteral("ToolBar2"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    B_OK = toolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), bar);
    B_Cancela = toolButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), bar);
    QFrame* divider = line(QStringLiteral("ToolButton2"), QFrame::VLine, bar);
    auto* panel2 = new QFrame(bar);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setFixedWidth(1);
    B_Localiza = toolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), bar);
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // The search box starts empty and has sent no textChanged yet, so the first state is set by
    // hand; Word_SearchChange keeps it up to date from then on.
    B_Localiza->setEnabled(false);
    for (QWidget* widget :
         {static_cast<QWidget*>(B_OK), static_cast<QWidget*>(B_Cancela), static_cast<QWidget*>(divider),
          static_cast<QWidget*>(panel2), static_cast<QWidget*>(B_Localiza)})
        buttons->addWidget(widget);
    buttons->addStretch(1);
    layout->addWidget(bar);
    layout->addWidget(line(QStringLiteral("Bevel_Panel"), QFrame::HLine, Panel_ToolBar));

    // Handlers can end with an exception: B_LocalizaClick throws SilentAbort when it finds two
    // rows or more. Qt does not support exceptions passing through its signal delivery, hence the
    // wrapper around the handlers.
    connect(B_OK, &QToolButton::clicked, window_, ui::guarded([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, window_, ui::guarded([this] { B_CancelaClick(); }));
    connect(B_Localiza, &QToolButton::clicked, window_, ui::guarded([this] { B_LocalizaClick(); }));
    return Panel_ToolBar;
}

QWidget* TF_PesquisaGlobal::buildSearchPanel(QWidget* parent) {
    Panel1 = new QWidget(parent);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(54);
    auto* layout = new QHBoxLayout(Panel1);
    // The panel fits the dialog's designed 506 pixels: close spacing, and a search box that
    // gives up some of its 196 pixels before the window has to grow.
    layout->setContentsMargins(5, 4, 5, 4);
    layout->setSpacing(4);

    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFixedWidth(145);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setFixedWidth(81);
    // The order of this list is part of what Open promises: DefaultOperator 1 selects the first
    // entry, 2 the second, and 0 becomes index -1, which selects none.
    ComboBox2->addItems(operadores());
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    // At 506 pixels the margins take 10 and the combo boxes 226. Of the 270 left, less the
    // spacing, a box of 196 would leave the radio buttons under 74, and one of 120 leaves them
    // under 150.
    Word_Search->setMinimumWidth(120);
    Word_Search->setMaximumWidth(196);
    Word_Search->setSizePolicy(QSizePolicy::Preferred, Word_Search->sizePolicy().verticalPolicy());

    auto* radios = new QVBoxLayout;
    radios->setSpacing(0);
    const QFont radioFont = pixelFont(QStringLiteral("Tahoma"), 9, true);
    // Having Panel1 as their common parent makes the radio buttons exclusive: Qt unchecks the
    // others when one is checked. The order of the calls below is their order from top to bottom.
    auto radio = [&](const QString& name, const QString& caption) {
        auto* button = new QRadioButton(caption, Panel1);
        button->setObjectName(name);
        button->setFont(radioFont);
        radios->addWidget(button);
        return button;
    };
    RadioMaiuscula = radio(QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMinuscula = radio(QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    RadioIdentico = radio(QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    // With none checked, letterCase() would fall through to Identical; this makes the first search
    // use Upper.
    RadioMaiuscula->setChecked(true);

    layout->addWidget(ComboBox1);
    layout->addWidget(ComboBox2);
    layout->addWidget(Word_Search, 1); // grows back to its 196 pixels first
    layout->addStretch(0);
    layout->addLayout(radios);
    QWidget::setTabOrder(ComboBox1, ComboBox2);
    QWidget::setTabOrder(ComboBox2, Word_Search);
    QWidget::setTabOrder(Word_Search, RadioMaiuscula);

    // textChanged, unlike textEdited, also fires when code sets the text, so the button's state
    // follows the box either way.
    connect(Word_Search, &QLineEdit::textChanged, window_, ui::guarded([this] { Word_SearchChange(); }));
    return Panel1;
}

// The grid's columns come from the statement that is open, so none are set up here.
// cdsMainAfterOpen hides a ROWID column after each opening, including those caused by a search or
// a click on a title.
void TF_PesquisaGlobal::buildGrid(QWidget* parent) {
    DBGrid1 = new ui::GridView(parent);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    ui::GridOptions options;
    options.editing = false;
    options.rowIndicator = true;
    options.tabMovesBetweenCells = true;
    options.enterMovesToNextCell = false; // Enter confirms (OK1)
    options.autoColumns = true;           // the statement's columns, whatever the caller selects
    options.exportable = false;           // the window's own menu serves the grid
    DBGrid1->setOptions(options);
    // Starts from the header's own font, so that only the weight changes.
    QFont titles = DBGrid1->header()->font();
    titles.setBold(true);
    DBGrid1->header()->setFont(titles);
    DBGrid1->setDataSource(&DataSource1);
    connect(DBGrid1, &ui::GridView::dblClick, window_, ui::guarded([this] { DBGrid1DblClick(); }));
    connect(DBGrid1, &ui::GridView::titleClicked, window_,
            ui::guarded([this](int column) { DBGrid1TitleClick(column); }));
}

void TF_PesquisaGlobal::buildMenus() {
    ui::FormBase* window = window_;
    // Return is the main keyboard's key and Enter the numeric keypad's: Qt tells them apart, so
    // both are listed.
    const QList<QKeySequence> enter{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};

    PopupMenu1 = new QMenu(window);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = menuItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"),
                          {QKeySequence(Qt::Key_F3)}, window);
    auto* n1 = new QAction(window);
    n1->setObjectName(QStringLiteral("N1"));
    n1->setSeparator(true);
    OK1 = menuItem(QStringLiteral("OK1"), QStringLiteral("OK"), enter, window);
    Cancela1 = menuItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), {QKeySequence(Qt::Key_Escape)},
                        window);
    PopupMenu1->addActions({Pesquisar1, n1, OK1, Cancela1});

    PopupMenu2 = new QMenu(window);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = menuItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar"), enter, window);
    PopupMenu2->addAction(Localizar1);

    // F3 and Esc work from every control of the window. Enter confirms from every control but
    // the search box, where it belongs to the box's own menu and searches instead: OK1 is
    // therefore bound to the other controls one by one (two live shortcuts on one key would
    // cancel each other out).
    for (QAction* action : {Pesquisar1, Cancela1}) {
        action->setShortcutContext(Qt::WindowShortcut);
        // These menus hang from no menu bar, so belonging to one would not make an action's keys
        // work while it is closed; adding the action to the window does.
        window->addAction(action);
    }
    // The focus may be on a widget inside the control rather than on the control itself, and Enter
    // has to confirm there too.
    OK1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    for (QWidget* control : {static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox2),
                             static_cast<QWidget*>(RadioMaiuscula), static_cast<QWidget*>(RadioMinuscula),
                             static_cast<QWidget*>(RadioIdentico), static_cast<QWidget*>(DBGrid1)})
        control->addAction(OK1);
    // Limited to the search box itself, so this Enter and OK1's are never live for the same focus.
    Localizar1->setShortcutContext(Qt::WidgetShortcut);
    Word_Search->addAction(Localizar1);

    window->setContextMenuPolicy(Qt::CustomContextMenu); // the grid's requests come up to the window
    // The signal gives a position within the window, while popup() wants one on the screen.
    connect(window, &QWidget::customContextMenuRequested, window,
            [this, window](const QPoint& at) { PopupMenu1->popup(window->mapToGlobal(at)); });
    // Otherwise the box would show Qt's standard editing menu.
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, window,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });

    // Open disables this action when the grid opens without the search panel. A disabled action's
    // shortcut does not fire, so F3 then starts no search.
    connect(Pesquisar1, &QAction::triggered, window, ui::guarded([this] { Pesquisar1Click(); }));
    connect(OK1, &QAction::triggered, window, ui::guarded([this] { OK1Click(); }));
    connect(Cancela1, &QAction::triggered, window, ui::guarded([this] { Cancela1Click(); }));
    // When two rows or more are found, the exception leaves Localizar1Click before it moves the
    // focus, so the user stays in the search box; when none is found, the focus goes to the grid.
    connect(Localizar1, &QAction::triggered, window, ui::guarded([this] { Localizar1Click(); }));
}

namespace {

// Enter and Esc while a combo box's list is open: they belong to the list (choose, or close it).
bool isListKey(const QEvent* event) {
    // Qt offers a key to the focused widget as a ShortcutOverride before trying the shortcuts. The
    // type is tested first because only then is the cast to QKeyEvent valid.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace

bool TF_PesquisaGlobal::popupListKey(QObject* watched, QEvent* event) const {
    // A combo box's list view has the focus only while the list is open. The views are only
    // compared, never reached: they may be on their way out with the window.
    if (!isListKey(event))
        return false;
    // An entry turns null when its list view is destroyed, and `watched` is a live object, so an
    // old entry matches nothing. That is why buildForm can append without clearing the list.
    for (const QPointer<QObject>& list : dropDownLists_) {
        if (list.data() == watched)
            return true;
    }
    return false;
}

bool TF_PesquisaGlobal::eventFilter(QObject* watched, QEvent* event) {
    // Claimed before the shortcut map sees it, the key reaches the list and never the
    // dialog's OK (Enter) or Cancela (Esc) underneath.
    if (popupListKey(watched, event)) {
        // Accepting is what claims the key: Qt then delivers it as an ordinary key press.
        // Returning false lets the event itself go on to the list.
        event->accept();
        return false;
    }
    // FormShow reads Tag to choose between the search box and the grid for the focus, so Open has
    // to set Tag before it shows the window.
    if (window_ && watched == window_.data() && event->type() == QEvent::Show)
        ui::EventGuard::run([this] { FormShow(); });
    else if (watched == Word_Search && event->type() == QEvent::KeyPress)
        ui::EventGuard::run([this, event] { Word_SearchKeyDown(static_cast<QKeyEvent*>(event)->key()); });
    // The handlers above only look on: the event is not consumed here, so a key typed in the
    // search box still reaches it.
    return QObject::eventFilter(watched, event);
}

} // namespace erp::search
