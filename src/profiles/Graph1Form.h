#pragma once

#include "profiles/rules/GraphPlan.h"
#include "ui/FormBase.h"

class QChartView;

namespace vestrel::ui {
class ToolTipController;
}

namespace vestrel::profiles {

// The file the graph window's Exit writes into the picture folder for the graph reports.
inline const QString kGraphPictureFile = QStringLiteral("GraphPic.png");
// The name by which the graph reports ask for it.
inline const QString kGraphPictureName = QStringLiteral("GraphPic");

// The graph window: shows the last graph drawn, prints it, saves it to a picture file, copies it to the
// clipboard, and on Exit writes it as the picture of the graph reports. It computes nothing itself.
class Graph1Form : public ui::ModuleWindow
{
    Q_OBJECT
public:
    // pictureFolder is where Exit writes the graph picture.
    Graph1Form(const ui::Services &services, const QString &pictureFolder, QWidget *parent = nullptr);
    ~Graph1Form() override;

    // Shows the graph in a fresh chart; nothing of the graph before stays.
    void Draw(const GraphPlan &plan);
    const GraphPlan &Drawn() const { return m_plan; }
    QChartView *Graph1() const { return m_graph1; }

    void Print();
    void Save();
    void Copy();
    // Writes the graph picture (making its folder when missing), closes the window and says so (Exited).
    void Exit();

signals:
    // Exit closed the window; a close from the title bar or by the Profiles window does not say so.
    void Exited();

protected:
    bool PreviewKey(QKeyEvent *event) override;

private:
    void MakeControls();
    // Writes the graph picture; true when written, else the reason in *error.
    bool WritePicture(QString *error) const;

    QString m_pictureFolder;
    GraphPlan m_plan;
    QWidget *m_picture1 = nullptr;
    QChartView *m_graph1 = nullptr;
    ui::ToolTipController *m_tips = nullptr;
};

} // namespace vestrel::profiles
