// The one way the prompt windows answer the host: a plain line through the terminal.
#include "PromptAnswer.h"

#include "HostChannel.h"
#include "MenuGlobals.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPromptAnswer, "veltrane.screens.prompts")

void SendAnswerLine(const QString &answer)
{
    HostChannel *channel = HostChannel::Active();
    if (!channel) {
        qCInfo(lcPromptAnswer) << "no terminal window: the answer line is dropped";
        return;
    }
    channel->SendToHost(answer + gCR);
}
