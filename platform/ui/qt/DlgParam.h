#pragma once
// The "Rendering Parameters" dialog: the movie file name and type, frame
// rate, width and quality, and the playlist's counts, exchanged with the
// caller's RenderParameters. OK checks the values and keeps the dialog open
// on one it refuses.
#include "UserInterface.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

class DlgParam : public QDialog {
    Q_OBJECT

public:
    explicit DlgParam(platform::ui::RenderParameters& parameters, QWidget* parent = nullptr);

    // Moves the fields into the controls, or (save) the controls into the
    // fields; false when a control's value is refused, after its message,
    // with the focus on that control.
    bool UpdateData(bool save);

public slots:
    void accept() override;

private:
    void CreateControls();
    void WriteControls();
    // Reads every control into its field; a value that cannot be taken is
    // refused (validate) or left out.
    bool ReadControls(bool validate);
    bool ReadFrameRate(bool validate);
    bool ReadWidth(bool validate);
    bool Refuse(QLineEdit* control, const std::string& message);
    void ChooseOutputFormat(int outputFormat);

    platform::ui::RenderParameters& parameters;
    QLineEdit* fileName = nullptr;
    QRadioButton* quickTime = nullptr;
    QRadioButton* windowsMedia = nullptr;
    QLineEdit* frameRate = nullptr;
    QLineEdit* widthEdit = nullptr;
    QComboBox* quality = nullptr;
    QLineEdit* sequences = nullptr;
    QLineEdit* frames = nullptr;
};
