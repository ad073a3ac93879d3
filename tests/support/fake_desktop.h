#pragma once
// A scripted desktop: records the notifications and the files shown, and
// answers what the test set.
#include "common/desktop.h"

#include <vector>

namespace qv::test {

struct Notice {
    QString summary;
    QString body;
};

class FakeDesktop : public Desktop {
public:
    bool notify(const QString& summary, const QString& body) override {
        notices.push_back({summary, body});
        return notifies;
    }
    bool showItems(const QStringList& files) override {
        shown.push_back(files);
        return showsItems;
    }

    std::vector<Notice> notices;
    std::vector<QStringList> shown;
    bool notifies = true;    // false: no session bus or no notification service
    bool showsItems = true;  // false: no file manager offers it, the folder is opened instead
};

}  // namespace qv::test
