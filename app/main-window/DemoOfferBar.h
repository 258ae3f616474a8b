#pragma once

#include <QWidget>

namespace kavel {

class ToneLabel;
class WorklogStore;

// The row under the header: in a demo window its month paging over the demo period; elsewhere,
// while the store offers it and no onboarding is shown, the one-time offer to try the demo.
class DemoOfferBar final : public QWidget {
    Q_OBJECT
public:
    explicit DemoOfferBar(WorklogStore& store, QWidget* parent = nullptr);

    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildDemoNavigation();
    QWidget* buildStartupOffer();

    WorklogStore& m_store;
    QWidget* m_navigation = nullptr;
    ToneLabel* m_period = nullptr;
    QWidget* m_offer = nullptr;
};

} // namespace kavel
