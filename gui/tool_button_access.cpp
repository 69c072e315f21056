#include "gui/tool_button_access.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QToolBar>
#include <QToolButton>

namespace kavrion {

namespace {

class ToolButtonAccess : public QAccessibleWidget {
  public:
    explicit ToolButtonAccess(QToolButton* b) : QAccessibleWidget(b, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const auto* b = Button();
        s.checkable = b->isCheckable();
        s.checked = b->isChecked();
        s.pressed = b->isDown();
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description && QAccessibleWidget::text(t).isEmpty()) return Button()->toolTip();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name != pressAction()) return QAccessibleWidget::doAction(name);
        QToolButton* b = Button();
        if (b->isEnabled()) QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
    }

  private:
    QToolButton* Button() const { return static_cast<QToolButton*>(widget()); }
};

// Asked when the button is made (its interface is kept from then on), before it has a name.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    auto* b = qobject_cast<QToolButton*>(object);
    if (className != QLatin1String("QToolButton") || !b || !qobject_cast<QToolBar*>(b->parentWidget()))
        return nullptr;
    return new ToolButtonAccess(b);
}

} // namespace

void InstallToolButtonAccess() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(&Factory);
}

} // namespace kavrion
