#include "app/identity.h"
#include "app/module1.h"
#include "platform/clock.h"
#include "platform/displayplatform.h"
#include "platform/fonts.h"
#include "platform/forms.h"
#include "platform/steptrace.h"
#include "quiz/questionform.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    platform::preferPlatformThatPlacesWindows();
    platform::sendPixelsOverTheConnection();
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(app::identity::applicationTitle());
    QCoreApplication::setApplicationName(app::identity::applicationTitle());
    // No window stores an icon of its own: every one with a title bar shows the program's.
    QApplication::setWindowIcon(QIcon(app::identity::iconResource()));
    // The program ends when its last window is unloaded and no handler runs, not when its
    // last window is hidden: the runtime decides that.
    application.setQuitOnLastWindowClosed(false);
    platform::installFontSubstitutions();
    const platform::StepTraceWatcher stepTrace;

    platform::Forms forms(app::identity::applicationTitle());
    app::declareForms(forms);
    quiz::declareForms(forms);
    QObject::connect(&forms, &platform::Forms::finished, &application, &QCoreApplication::exit);

    const platform::SystemClock clock;
    app::Module1 module1(forms, clock);
    forms.dispatch([&module1] { module1.Main(); });
    if (forms.hasFinished())
        return 0;
    const int exitCode = application.exec();
    // Windows unloaded by the last handlers are still waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return exitCode;
}
