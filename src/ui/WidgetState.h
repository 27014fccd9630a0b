#pragma once

#include "platform/Color.h"
#include "platform/FormModel.h"

#include <QColor>
#include <QPalette>
#include <QString>

class QAbstractButton;
class QWidget;

// How a control's state in the form model looks on its widget; shared by the window's binder
// and the statistics pages.
namespace WidgetState {

// A trainer colour on this desktop. Qt has no desktop colour; the classic teal stands in, dark
// enough to frame a key and light enough for black value lines.
QColor resolve(Color color, const QPalette& palette);

// The caption of a label, button or group box, or the text of an edit box.
void setText(QWidget* widget, const QString& text);
// Also clears an exclusive radio button, which refuses to be cleared by itself: the model may
// clear a whole group. Sends no clicked or toggled signal.
void setChecked(QAbstractButton* button, bool checked);
// Light text (the yellow of an unfinished exercise) in a text box gets a dark ground.
void setFontColor(QWidget* widget, const QColor& color);
// The colour of a tone's text: green for good, red for bad, yellow for a warning; none for
// Normal, which is the colour the window gave the control.
QColor toneColor(Tone tone);
// Colours the widget's text by its tone; Normal brings back the widget's own colours.
void setTone(QWidget* widget, Tone tone);

// Puts the text, visibility, enabled or checked state, or tone of a control onto its widget;
// returns false for the other properties, which belong to particular widgets.
bool apply(QWidget* widget, const ControlState& state, FormModel::Property property);

} // namespace WidgetState
