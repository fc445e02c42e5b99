#pragma once

#include <string>

// A list that the sort pull-down orders: it names its orders and hears which one was chosen.
class KXSortDelegate {
public:
    virtual ~KXSortDelegate() = default;
    virtual void sortRequest(int index) = 0;
    virtual int getSortType() { return 0; }
    virtual std::string getSortText(int index) = 0;
    virtual int numberOfSortList() { return 0; }
};
