#include "RefilledField.h"

#include "DatePicker.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>

namespace {

const QString kHolder = QStringLiteral("RefilledSelection");

// Selects the refilled text again each time the field takes the focus back. Watches the field
// and its editor: a combo box passes its events on to the editor without filters. A line edit
// is its own editor.
class SelectionHolder : public QObject {
public:
    SelectionHolder(QWidget *field, QLineEdit *editor)
        : QObject(field), m_field(field), m_editor(editor), m_text(editor->text())
    {
        setObjectName(kHolder);
        field->installEventFilter(this);
        if (editor != field)
            editor->installEventFilter(this);
    }

    void renew() { m_text = m_editor->text(); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (m_editor->text() == m_text)
                m_editor->selectAll();
            else
                release();
            break;
        case QEvent::FocusOut:
            switch (static_cast<const QFocusEvent *>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::MouseFocusReason:
            case Qt::ShortcutFocusReason:
                release();
                break;
            default:
                break;
            }
            break;
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
            release();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The keeper acted: the field is his again.
    void release()
    {
        m_field->removeEventFilter(this);
        m_editor->removeEventFilter(this);
        setObjectName(QString());
        deleteLater();
    }

    QWidget *m_field;
    QLineEdit *m_editor;
    QString m_text;
};

} // namespace

void focusRefilled(QWidget *field)
{
    if (auto *picker = qobject_cast<DatePicker *>(field)) {
        picker->enterAfresh();
        return;
    }
    auto *combo = qobject_cast<QComboBox *>(field);
    QLineEdit *editor = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(field);
    if (editor) {
        QObject *held = field->findChild<QObject *>(kHolder, Qt::FindDirectChildrenOnly);
        if (auto *holder = dynamic_cast<SelectionHolder *>(held))
            holder->renew();
        else
            new SelectionHolder(field, editor);
    }
    field->setFocus(Qt::ShortcutFocusReason);
    if (editor)
        editor->selectAll();
}
