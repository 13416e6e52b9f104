/*
 * Builds the non-modal conditional-query dialog and turns its choices into an SQL text for the
 * catalogue's list. Each criterion is a group box with a "无限制"/"自定义" radio pair and one or two
 * inputs; choosing "自定义" enables the inputs and sets that criterion's slot in chosen_. buildSql
 * reads chosen_ by index, so the order of the addCriterion calls in the constructor fixes which
 * input filters which column. A non-spontaneous show resets every criterion to "无限制" with empty
 * inputs. onEnter builds the text, emits queryChosen and closes the dialog.
 */
#include "inventory/TQueryFm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/Guard.h"
#include "common/MyMessageBox.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "db/JetDialect.h"
#include "db/Query.h"
#include "db/Vocabulary.h"
#include "inventory/Catalogue.h"
#include "ui/EnterKey.h"
#include "ui/ViewData.h"

namespace {
// The parent is only the first owner: addCriterion moves every input into its criterion's group
// box.
QLineEdit* textInput(const QString& name, QWidget* parent) {
    auto* input = new QLineEdit(parent);
    input->setObjectName(name);
    return input;
}

QComboBox* listInput(const QString& name, const QStringList& choices, QWidget* parent) {
    auto* input = new QComboBox(parent);
    input->setObjectName(name);
    input->setEditable(true);  // a value missing from the list can be typed
    // A typed value is used for the query but never added to the list, so the offered choices stay
    // as given.
    input->setInsertPolicy(QComboBox::NoInsert);
    input->addItems(choices);
    return input;
}

// For an editable combo box currentText is the typed text, so a value missing from the list still
// reaches the query; any other widget gives an empty string.
QString inputText(QWidget* input) {
    if (auto* line = qobject_cast<QLineEdit*>(input)) return line->text();
    if (auto* list = qobject_cast<QComboBox*>(input)) return list->currentText();
    return {};
}

void clearInput(QWidget* input) {
    if (auto* line = qobject_cast<QLineEdit*>(input)) line->clear();
    if (auto* list = qobject_cast<QComboBox*>(input)) {
        // Both steps are needed so that no item stays selected and no typed text is left in the
        // edit field.
        list->setCurrentIndex(-1);
        list->setEditText(QString());
    }
}
}  // namespace

TQueryFm::TQueryFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TQueryFm"));
    setWindowTitle(QStringLiteral("条件查询"));

    QueryName = textInput(QStringLiteral("QueryName"), this);
    QueryId = textInput(QStringLiteral("QueryId"), this);
    Querystarttime = textInput(QStringLiteral("Querystarttime"), this);
    Queryendtime = textInput(QStringLiteral("Queryendtime"), this);
    // A max length of 10 is exactly the length of the yyyy-MM-dd format, e.g. 2004-05-01.
    for (QLineEdit* date : {Querystarttime, Queryendtime}) {
        date->setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
        date->setMaxLength(10);
    }
    QueryType = listInput(QStringLiteral("QueryType"), {}, this);
    Querysitcom = listInput(QStringLiteral("Querysitcom"), {vocab::yes(), vocab::no()}, this);
    Querydvdvcd = listInput(QStringLiteral("Querydvdvcd"), {QStringLiteral("DVD"), QStringLiteral("VCD")}, this);
    Querycountry = listInput(QStringLiteral("Querycountry"),
                             {QStringLiteral("香港"), QStringLiteral("美国"), QStringLiteral("大陆"),
                              QStringLiteral("台湾"), QStringLiteral("其它")},
                             this);
    Querydirect = textInput(QStringLiteral("Querydirect"), this);
    Queryplayer = textInput(QStringLiteral("Queryplayer"), this);

    const QString contains = QStringLiteral("自定义  包含");
    const QString belongs = QStringLiteral("自定义  属于");
    // These nine calls give indices 0 to 8, which buildSql reads as chosen(0) to chosen(8);
    // reordering them makes an input filter a different column.
    addCriterion(QStringLiteral("碟片名称:"), contains, {QueryName});
    addCriterion(QStringLiteral("碟片编号:"), contains, {QueryId});
    addCriterion(QStringLiteral(" 购买时间范围:"), QStringLiteral("自定义   从"), {Querystarttime, Queryendtime},
                 QStringLiteral("到"));
    addCriterion(QStringLiteral("类型范围:"), belongs, {QueryType});
    addCriterion(QStringLiteral("是否属于连续剧:"), belongs, {Querysitcom});
    addCriterion(QStringLiteral("属于DVD或VCD"), belongs, {Querydvdvcd});
    addCriterion(QStringLiteral("出产地范围:"), belongs, {Querycountry});
    addCriterion(QStringLiteral("导演"), contains, {Querydirect});
    addCriterion(QStringLiteral("演员"), contains, {Queryplayer});

    BtnEnter = new QPushButton(QStringLiteral("确定"), this);
    BtnEnter->setObjectName(QStringLiteral("BtnEnter"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // Enter is handled by the dialog itself (below), not by a default button.
    for (QPushButton* button : {BtnEnter, BtnCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connectGuarded(BtnEnter, &QPushButton::clicked, this, [this] { onEnter(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* heading = new QLabel(QStringLiteral("请选择查询条件:"), this);
    auto* note = new QLabel(QStringLiteral("(注意:复杂查询可能会花费较多的时间)"), this);
    note->setStyleSheet(QStringLiteral("color: #a03010"));
    auto* groups = new QGridLayout;
    // Two columns: criterion i goes to row i/2, column i%2, so the nine criteria fill rows 0 to 4
    // and the ninth sits alone at row 4, column 0.
    for (int i = 0; i < criteria_.size(); ++i) groups->addWidget(criteria_[i].group, i / 2, i % 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnEnter);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addWidget(note);
    top->addStretch(1);
    layout->addLayout(top);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    // The width is at least 640 while the height is the layout's hint, since a height of 0 never
    // expands it.
    setFixedSize(sizeHint().expandedTo(QSize(640, 0)));

    // Creation: the disc types as they are now; a type added later can still be typed.
    guarded([this] { QueryType->addItems(inventory::Catalogue(db::Connection::shared()).discTypes()); });
}

TQueryFm::Criterion& TQueryFm::addCriterion(const QString& caption, const QString& customCaption,
                                            QList<QWidget*> inputs, const QString& between) {
    auto* group = new QGroupBox(caption, this);
    auto* unlimited = new QRadioButton(QStringLiteral("无限制"), group);
    auto* custom = new QRadioButton(customCaption, group);
    // The button group makes the two radio buttons exclusive, so checking "无限制" unchecks "自定义" and
    // fires its toggled(false).
    auto* exclusive = new QButtonGroup(group);
    exclusive->addButton(unlimited);
    exclusive->addButton(custom);
    auto* row = new QHBoxLayout(group);
    row->addWidget(unlimited);
    row->addWidget(custom);
    for (int i = 0; i < inputs.size(); ++i) {
        if (i > 0 && !between.isEmpty()) row->addWidget(new QLabel(between, group));
        inputs[i]->setParent(group);
        row->addWidget(inputs[i], 1);
    }
    // The index is taken before the push_back below, so it is the slot of both this criterion and
    // its chosen_ flag.
    const int index = int(criteria_.size());
    // Choosing "无限制" clears the flag through this same signal, so chosen_ always follows the "自定义"
    // button.
    connect(custom, &QRadioButton::toggled, this, [this, index, inputs](bool on) {
        chosen_[index] = on;
        for (QWidget* input : inputs) input->setEnabled(on);
    });
    criteria_.push_back({group, unlimited, custom, inputs});
    chosen_.push_back(false);
    return criteria_.back();
}

void TQueryFm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, e.g. a restore from minimised, so the
    // criteria already typed are kept.
    if (event->spontaneous()) return;  // the window was only restored
    for (Criterion& criterion : criteria_) {
        criterion.unlimited->setChecked(true);
        // The inputs are disabled here as well, because on the first show neither button was
        // checked and no toggled(false) fires.
        for (QWidget* input : criterion.inputs) {
            clearInput(input);
            input->setEnabled(false);
        }
    }
}

void TQueryFm::keyPressEvent(QKeyEvent* event) {
    if (handleEnterKey(this, event, {BtnEnter, BtnCancel})) return;
    QDialog::keyPressEvent(event);
}

QStringList TQueryFm::buildSql() {
    auto like = [](const QString& column, QWidget* input) {
        return column + QStringLiteral(" like ") + jet::containsPattern(inputText(input));
    };
    auto equals = [](const QString& column, QWidget* input) { return column + u'=' + jet::quoted(inputText(input)); };
    auto chosen = [this](int index) { return chosen_[index]; };

    // Every added condition is followed by "and", and the final "0=0" closes the last one; with
    // nothing chosen the text is "select * from TCdResource ", "where", "0=0", which selects every
    // row.
    QStringList lines{QStringLiteral("select * from TCdResource "), QStringLiteral("where")};
    auto add = [&lines](const QString& condition) {
        lines.append(condition);
        lines.append(QStringLiteral("and"));
    };
    if (chosen(0)) add(like(QStringLiteral("CdName"), QueryName));
    if (chosen(1)) add(like(QStringLiteral("CountId"), QueryId));
    // Each date is checked in turn; the first that does not parse stops the build with its notice
    // and the focus on that input, so no partial text is returned.
    if (chosen(2)) {
        QDate bounds[2];
        QLineEdit* inputs[2] = {Querystarttime, Queryendtime};
        for (int i = 0; i < 2; ++i) {
            const auto parsed = db::dates::parse(inputs[i]->text().trimmed());
            if (!parsed)
                refuse(QStringLiteral("请输入正确的购买时间范围,日期的格式为yyyy-MM-dd,例如2004-05-01."), inputs[i]);
            bounds[i] = parsed->date();
        }
        add(QStringLiteral("BuyDate >=") + jet::dateLiteral(bounds[0]) + QStringLiteral(" and BuyDate <= ") +
            jet::dateLiteral(bounds[1]));
    }
    // Exact equality with the chosen or typed text, quoted for the Jet dialect, unlike the name,
    // number, director and actor criteria, which match any text that contains the input.
    if (chosen(3)) add(equals(QStringLiteral("Types"), QueryType));
    if (chosen(4)) add(equals(QStringLiteral("sitComYesOrNo"), Querysitcom));
    if (chosen(5)) add(equals(QStringLiteral("CdDvdOrVcd"), Querydvdvcd));
    if (chosen(6)) add(equals(QStringLiteral("CdRegion"), Querycountry));
    if (chosen(7)) add(like(QStringLiteral("CdDirector"), Querydirect));
    if (chosen(8)) add(like(QStringLiteral("CdMainPlayer"), Queryplayer));
    lines.append(QStringLiteral("0=0"));
    return lines;
}

void TQueryFm::onEnter() {
    // Checked before the catalogue's list is touched, so a refused query leaves the list as it was.
    const QStringList lines = buildSql();
    // The signal is emitted before accept(), so the receiver gets the lines while the dialog is
    // still open.
    Q_EMIT queryChosen(lines);
    accept();
}

void TQueryFm::reloadAfterCopy(bool restored) {
    // A plain copy without a restore needs nothing here.
    if (restored) ui::closeQueriesOf(this);
}
