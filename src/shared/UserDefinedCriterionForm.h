#pragma once

#include "shared/CriterionRules.h"
#include "shared/PickerDialog.h"

#include <QList>
#include <QPointer>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vestrel::shared {

// The criterion builder: one or two conditions on the fields of one table, joined by AND or OR,
// answered as an SQL condition or a report selection formula with its description in words.
// It answers the code that opened it once: the description and the condition on Accept, two
// empty texts on Cancel; nothing when the table cannot be opened.
class UserDefinedCriterionForm : public PickerDialog
{
    Q_OBJECT
public:
    using Answer = std::function<void(const QString &description, const QString &condition)>;

    // The data folder stands for an empty folder given to OpenForm.
    UserDefinedCriterionForm(const ui::Services &services, const QString &dataDir, QWidget *parent = nullptr);

    // Names the file (folder and name), the table whose fields are offered, the form of the answer
    // and who receives it, then reads the table's fields. False when the file or the table cannot
    // be opened: the error has been shown and the caller does not show the dialog.
    bool OpenForm(const QString &ReturnPath, const QString &pTable, const QString &pFile,
                  criterion::Form form, Answer ReturnForm);

    // The usual opening: OpenForm, then the dialog shown modally over `parent`. True when it was accepted,
    // also with no condition built (which restricts nothing).
    static bool Ask(const ui::Services &services, const QString &dataDir, const QString &ReturnPath,
                    const QString &pTable, const QString &pFile, criterion::Form form, Answer ReturnForm,
                    QWidget *parent = nullptr);

    void accept() override;
    void reject() override;

protected:
    bool PreviewKey(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct LineControls
    {
        QComboBox *field = nullptr;
        QComboBox *op = nullptr;
        QLineEdit *start = nullptr;
        QLineEdit *finish = nullptr;
        QLabel *from = nullptr;
        QLabel *to = nullptr;
    };
    // What a line shows now; its piece in m_criterion is what it showed when its boxes were left.
    struct LineChoice
    {
        bool hasField = false;
        criterion::FieldSpec field;
        int op = criterion::kEqual;
    };

    void BuildLine(int line, QWidget *parent, int x0, int y0);
    void ChooseField(int line);
    void ChooseOperator(int line);
    void ShowRange(int line, bool shown);
    void SetConjunction(criterion::Conjunction conjunction);
    bool LeaveStart(int line);
    bool LeaveFinish(int line);
    bool EnterFinish(int line);
    void OpenCalendar(int line, bool onFinish);
    void Refuse(const criterion::Refusal &refusal, int line, QLineEdit *box);
    void SendBack(QWidget *control);
    void Assemble();
    QString FieldWords(int line) const;
    bool Complete();
    void Reply(const QString &description, const QString &condition, int result);

    QString m_dataDir;
    Answer m_answer;
    QList<criterion::FieldSpec> m_fields;
    criterion::Criterion m_criterion;
    std::array<LineChoice, 2> m_choice;
    bool m_browseMark = false;
    // The control a refused value sent the user to: Accept waits until it is put right.
    QPointer<QWidget> m_fixFirst;

    std::array<LineControls, 2> m_lines;
    QWidget *m_secondPict = nullptr;
    QLabel *m_lblCriterion = nullptr;
    QRadioButton *m_orOption = nullptr;
    QRadioButton *m_andOption = nullptr;
    QRadioButton *m_noneOption = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

} // namespace vestrel::shared
