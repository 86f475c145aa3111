/*
 * Runs the rendering-parameters dialog over a caller's RenderParameters, which it edits in place.
 * The constructor builds the controls and writes the fields into them. ReadControls copies the
 * controls back in one of two ways. Lenient reads, when the file name is edited or a format is
 * chosen, skip values that do not parse. Strict reads, from accept, stop at the first refused
 * value with a warning box and keep the dialog open. Fields are stored as they are read, and
 * Cancel does not undo what earlier lenient reads stored.
 */
#include "DlgParam.h"

#include "DialogControls.h"
#include "DialogUnits.h"
#include "Messages.h"
#include "QtBackend.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <charconv>
#include <cstdio>

namespace ui = platform::ui;

namespace {

template <typename Number>
bool Parse(const QString& text, Number& value)
{
    // from_chars accepts neither leading spaces nor a plus sign, hence the trimming. The whole
    // text must be consumed, so "12x" fails, and an out-of-range value also fails through its
    // error code.
    const std::string digits = text.trimmed().toStdString();
    const char* end = digits.data() + digits.size();
    const auto result = std::from_chars(digits.data(), end, value);
    return !digits.empty() && result.ec == std::errc() && result.ptr == end;
}

// A frame rate as the dialog shows it: up to six significant digits.
QString RateText(float rate)
{
    char text[32];
    // %.6g drops trailing zeros: 24 shows as 24, 29.97 as 29.97 and one third as 0.333333.
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(rate));
    return QString::fromUtf8(text);
}

}  // namespace

DlgParam::DlgParam(ui::RenderParameters& parameters, QWidget* parent) : QDialog(parent), parameters(parameters)
{
    setFont(DialogUnits::WindowFont());
    setWindowTitle(messages::kParametersCaption);
    CreateControls();
    UpdateData(false);
}

// The controls in the order of the layout, which is also the tab order.
void DlgParam::CreateControls()
{
    DialogControls controls(*this, 193, 241);
    controls.Label(16, 10, 55, 8, messages::kMovieFileNameLabel);
    fileName = controls.Edit(14, 24, 162, 14, "fileName");
    quickTime = controls.Radio(15, 42, 75, 10, messages::kQuickTimeChoice, "quickTime");
    windowsMedia = controls.Radio(15, 58, 113, 10, messages::kWindowsMediaChoice, "windowsMedia");
    controls.Group(14, 77, 163, 73, messages::kMovieSettingsGroup);
    controls.Label(21, 91, 98, 14, messages::kFrameRateLabel);
    frameRate = controls.Edit(124, 89, 48, 14, "frameRate");
    controls.Label(21, 110, 98, 14, messages::kWidthPixelLabel);
    widthEdit = controls.Edit(124, 109, 48, 14, "width");
    controls.Label(21, 130, 98, 14, messages::kQualityLabel);
    // Built by hand because DialogControls has no combo box factory. Its items follow
    // kQualityNames in order, so an item's index is the stored quality value.
    quality = new QComboBox(this);
    quality->setObjectName("quality");
    quality->setGeometry(controls.Units().Rect(124, 128, 48, 14));
    for (const char* name : messages::kQualityNames)
        quality->addItem(name);
    controls.Group(14, 156, 163, 50, messages::kPlaylistGroup);
    controls.Label(21, 169, 79, 8, messages::kSequencesLabel);
    // The playlist counts are read-only and are never read back into parameters.
    sequences = controls.Edit(124, 167, 48, 14, "sequences", true);
    controls.Label(21, 185, 68, 8, messages::kFramesLabel);
    frames = controls.Edit(124, 183, 48, 14, "frames", true);
    QPushButton* ok = controls.Button(35, 217, 50, 14, messages::kOkButton, "ok");
    ok->setDefault(true);
    QPushButton* cancel = controls.Button(102, 217, 50, 14, messages::kCancelButton, "cancel");

    connect(ok, &QPushButton::clicked, this, &DlgParam::accept);
    connect(cancel, &QPushButton::clicked, this, &DlgParam::reject);
    // The ids 0 and 1 passed here are the outputFormat values that WriteControls checks for each
    // button.
    connect(quickTime, &QRadioButton::clicked, this, [this] { ChooseOutputFormat(0); });
    connect(windowsMedia, &QRadioButton::clicked, this, [this] { ChooseOutputFormat(1); });
    // Finishing an edit of the file name reads every control leniently into parameters, not just
    // the name.
    connect(fileName, &QLineEdit::editingFinished, this, [this] { ReadControls(false); });
}

bool DlgParam::UpdateData(bool save)
{
    if (save)
        return ReadControls(true);
    WriteControls();
    return true;
}

void DlgParam::WriteControls()
{
    // A quality outside the list selects no item (index -1), and ReadControls then stores -1 back.
    const bool knownQuality = parameters.quality >= 0 && parameters.quality < quality->count();
    quality->setCurrentIndex(knownQuality ? parameters.quality : -1);
    frameRate->setText(RateText(parameters.frameRate));
    quickTime->setChecked(parameters.outputFormat == 0);
    windowsMedia->setChecked(parameters.outputFormat == 1);
    sequences->setText(QString::number(parameters.sequences));
    frames->setText(QString::number(parameters.frames));
    fileName->setText(QString::fromStdString(parameters.movieFileName));
    widthEdit->setText(QString::number(parameters.width));
}

bool DlgParam::ReadControls(bool validate)
{
    // Stored first, so a refused frame rate or width still leaves the new quality in parameters.
    parameters.quality = quality->currentIndex();
    if (!ReadFrameRate(validate))
        return false;
    // With neither button checked, outputFormat keeps its previous value.
    if (quickTime->isChecked() || windowsMedia->isChecked())
        parameters.outputFormat = windowsMedia->isChecked() ? 1 : 0;
    parameters.movieFileName = fileName->text().toStdString();
    return ReadWidth(validate);
}

bool DlgParam::ReadFrameRate(bool validate)
{
    float rate = 0.0f;
    if (!Parse(frameRate->text(), rate))
        return !validate || Refuse(frameRate, messages::kEnterNumber);
    // The range check runs only when validating, so a lenient read can store an out-of-range rate
    // that OK refuses later.
    if (validate && !ui::IsValidFrameRate(rate))
        return Refuse(frameRate, ui::FrameRateRangeMessage());
    parameters.frameRate = rate;
    return true;
}

bool DlgParam::ReadWidth(bool validate)
{
    unsigned value = 0;
    // Same rules as the frame rate, for an unsigned width; "-5" does not parse, so it gets the
    // positive-integer message rather than the range message.
    if (!Parse(widthEdit->text(), value))
        return !validate || Refuse(widthEdit, messages::kEnterPositiveInteger);
    if (validate && !ui::IsValidWidth(value))
        return Refuse(widthEdit, ui::WidthRangeMessage());
    parameters.width = value;
    return true;
}

bool DlgParam::Refuse(QLineEdit* control, const std::string& message)
{
    // Shown by the dialog itself, over it: loaded as a run-time module, the
    // windows have their own copy of the layer's current backend, not the
    // program's.
    ui::QtBackend::RunBox(ui::Message{message, messages::kAppName, ui::Buttons::Ok, ui::Icon::Warning}, this);
    control->setFocus();
    control->selectAll();
    return false;
}

// The file name takes the extension of the chosen type after its last dot,
// keeping what was typed in the other controls.
void DlgParam::ChooseOutputFormat(int outputFormat)
{
    // Reads first because WriteControls rewrites every control from parameters; without this read,
    // what was typed in the other controls would be lost.
    ReadControls(false);
    parameters.outputFormat = outputFormat;
    parameters.movieFileName = ui::WithMovieExtension(parameters.movieFileName, outputFormat);
    WriteControls();
}

void DlgParam::accept()
{
    // Closes only when every value passes; otherwise Refuse has already shown its message and the
    // dialog stays open.
    if (UpdateData(true))
        QDialog::accept();
}
