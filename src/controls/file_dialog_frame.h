#pragma once
// The one frame of every open dialog with a preview or extra controls: Qt's
// own (non-native) file dialog, so widgets can join its layout. The selected
// file comes from currentChanged, a folder change from directoryEntered.
#include <QFileDialog>
#include <QString>
#include <functional>
#include <string_view>

class QWidget;

// The file filters of the commands, "Description|*.a;*.b|...||", as Qt's
// "Description (*.a *.b);;...". Every dialog's filter goes through here.
// "Markers(*.mkr;*.kqm)|*.mkr;*.kqm||" -> "Markers (*.mkr *.kqm)".
QString qt_file_filter(std::string_view mfc_filter);

// The same filters matching extensions in any letter case ("*.PLT" finds
// "a.plt"): the patterns become character classes, which the dialog keeps
// out of sight (HideNameFilterDetails) while the description shows as
// written.
QString qt_file_filter_any_case(std::string_view mfc_filter);

namespace controls {

// A non-native open dialog on `folder` with the command's MFC filter,
// several files at once when `multiple`.
void setup_open_dialog(QFileDialog& dialog, const QString& title, const QString& folder,
                       std::string_view mfc_filter, bool multiple);
// Calls `selected` with the path of the file the dialog's list makes current
// or selects (the last one of several), and with an empty text when the
// selection empties. Qt's currentChanged alone misses selections made
// through selectFile and the name field.
void on_file_selected(QFileDialog& dialog, std::function<void(const QString&)> selected);
// `column` to the right of the standard controls, over all their rows.
void add_side_column(QFileDialog& dialog, QWidget* column);
// `row` as a new row below the file-type row, across the dialog.
void add_bottom_row(QFileDialog& dialog, QWidget* row);

}  // namespace controls
