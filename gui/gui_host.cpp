#include "gui/gui_host.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>

#include "gui/text.h"
#include "platform/registry.h"
#include "resources/strings.h"

namespace kavrion {

QStringList FileDialogFilters(std::string_view tableText) {
    const QStringList parts =
        QString::fromUtf8(tableText.data(), static_cast<qsizetype>(tableText.size())).split(QLatin1Char(':'));
    static const QRegularExpression ownPatterns(QStringLiteral("\\s*\\([^()]*\\.[^()]*\\)$"));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString description = parts[i];
        description.remove(ownPatterns);
        filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

namespace {

class FileDateModel : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        constexpr int kDateColumn = 3;
        if (role == Qt::DisplayRole && index.column() == kDateColumn)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

QAbstractProxyModel* MakeFileDateModel(QObject* parent) {
    return new FileDateModel(parent);
}

MsgAnswer GuiHost::MessageBox(int captionId, const std::string& text, MsgIcon icon, MsgButtons buttons) {
    QMessageBox box(sink_ ? sink_->Parent() : nullptr);
    box.setWindowTitle(TableText(captionId));
    box.setText(ShowText(text));
    switch (icon) {
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    box.setAccessibleName(box.windowTitle());
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        return MsgAnswer::Cancel;
    }
}

void GuiHost::ProgressBegin(int textId, long long range) {
    if (sink_) sink_->SinkProgressBegin(textId, range);
}
void GuiHost::ProgressPos(long long pos) {
    if (sink_) sink_->SinkProgressPos(pos);
}
void GuiHost::ProgressEnd() {
    if (sink_) sink_->SinkProgressEnd();
}

bool GuiHost::AskFileName(int filterId, int titleId, bool save, const std::string& defaultExt,
                          const std::string& dirValueName, std::string& path, int* filterIndex) {
    const QStringList filters = FileDialogFilters(LoadString(filterId));
    QString dir = QString::fromStdString(registry_.RegReadText(dirValueName, ""));
    if (!path.empty()) {
        const QFileInfo given(QString::fromStdString(path));
        dir = given.isAbsolute() ? given.filePath() : QDir(dir).filePath(given.fileName());
    }
    QFileDialog dialog(sink_ ? sink_->Parent() : nullptr, TableText(titleId), dir);
    dialog.setProxyModel(MakeFileDateModel(&dialog));
    dialog.setNameFilters(filters);
    if (filterIndex && *filterIndex >= 1 && *filterIndex <= filters.size())
        dialog.selectNameFilter(filters[*filterIndex - 1]);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromStdString(defaultExt));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString chosen = dialog.selectedFiles().first();
    path = chosen.toStdString();
    if (filterIndex) *filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    registry_.RegWriteText(dirValueName, QFileInfo(chosen).absolutePath().toStdString());
    return true;
}

void GuiHost::PumpMessages() {
    QApplication::processEvents(QEventLoop::AllEvents);
}

void GuiHost::EnableCommand(int command, bool enabled) {
    if (sink_) sink_->SinkEnableCommand(command, enabled);
}

void GuiHost::Refresh(RefreshWhat what) {
    if (sink_) sink_->SinkRefresh(what);
}

} // namespace kavrion
