#include "HeadlessHost.h"

#include "DrawCommands.h"
#include "PlotFrame.h"

#include <chrono>
#include <thread>

HeadlessHost::HeadlessHost(const Settings &settings, const QStringList &files)
    : m_settings(settings), m_files(files), m_picture(settings.pictureSize)
{
}

void HeadlessHost::draw() { DrawCommands::DrawAll(*this, m_settings.beam); }

void HeadlessHost::showPicture()
{
    // Like the picture window: the first showing resets the picture. A
    // picture reset and untouched since is that picture already.
    if (!m_shown) {
        m_shown = true;
        if (m_picture.changeCount() != m_freshCount)
            resetPicture();
    }
}

void HeadlessHost::resetPicture()
{
    ResetPending = 0;
    PlotFrame::draw(m_picture, m_settings.texts, m_settings.insetOn);
    m_freshCount = m_picture.changeCount();
}

void HeadlessHost::showOverlays(std::shared_ptr<const PictureOverlays> overlays)
{
    m_overlays = std::move(overlays);
    if (const QString text = m_overlays->leftOutText(); !text.isEmpty() && text != m_leftOutTold && onLeftOut) {
        m_leftOutTold = text;
        onLeftOut(text);
    }
    // A drawing that goes straight to its end picture shows its last step.
    m_shownStep = m_overlays->drawingSteps() - 1;
}

void HeadlessHost::pause(std::int32_t milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void HeadlessHost::pumpMessages()
{
    ++m_steps;
    if (onStep)
        onStep(m_steps);
}
