#pragma once

#include "layout.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform {

class Forms;

enum class WindowState { Normal, Minimised, Maximised };

// A form is a named object with a layout and handlers. The object outlives its window: the
// window is built afresh from the layout on every load and destroyed on unload. Forms are
// created and driven through their runtime, Forms, which knows every form by name.
class Form : public QObject
{
    Q_OBJECT

public:
    Form(Forms &forms, QString name, FormLayout layout);
    ~Form() override;

    const QString &name() const { return m_name; }
    const FormLayout &layout() const { return m_layout; }
    bool isLoaded() const { return m_window != nullptr; }
    bool isShown() const;
    QWidget *window() const { return m_window.get(); }

    template<typename Control>
    Control *control(const QString &controlName) const
    {
        return m_window ? m_window->findChild<Control *>(controlName) : nullptr;
    }

    // The outer frame in twips, title bar and borders included.
    float left() const;
    float top() const;
    float width() const;
    float height() const;
    void setLeft(float twips);
    void setTop(float twips);
    void setWidth(float twips);
    void setHeight(float twips);
    WindowState windowState() const;
    // The frame's margins in pixels: the window's own once the window manager has framed it,
    // before that the last ones any window of the program was given.
    QMargins frameMarginsHint() const;

protected:
    Forms &forms() const { return m_forms; }

    // Registers the click handler of a control; it runs only while the window that was
    // loaded with it is loaded.
    void onClick(const QString &controlName, std::function<void()> handler);

    virtual void Form_Load() {}
    virtual void Form_Unload() {}

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class Forms;

    void prepareFonts();
    void createWindow();
    void destroyWindow();
    QRect outerGeometry() const;
    QMargins frameMargins() const;
    void requestOuter(const std::function<void(QRect &)> &change);
    // Sizes the client area so that the frame around it has the given outer size.
    void resizeOuter(const QSize &outer, const QMargins &margins);

    Forms &m_forms;
    const QString m_name;
    const FormLayout m_layout;
    // The faces the layout names, with their font engines made: kept for the form's life.
    std::vector<QFont> m_fonts;
    std::map<QString, std::function<void()>> m_clickHandlers;
    std::unique_ptr<QWidget> m_window;
    // The outer frame asked for by code, kept until the window manager has told its frame
    // margins, so that the outer size can be made exact once they are known.
    std::optional<QRect> m_requestedOuter;
};

} // namespace platform
