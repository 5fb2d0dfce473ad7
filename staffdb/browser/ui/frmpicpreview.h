#pragma once

#include <QDialog>
#include <QImage>

class QLabel;

namespace qelm::kdl {

// "Picture Previewer": a staff picture as large as the window allows, its
// proportions kept.
class frmPicPreview : public QDialog
{
    Q_OBJECT

public:
    explicit frmPicPreview(QWidget *parent = nullptr);

    Q_INVOKABLE void LoadPicture(const QImage &picture);
    QLabel *imgPreview() const { return m_preview; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fit();

    QLabel *m_preview;
    QImage m_picture;
};

} // namespace qelm::kdl
