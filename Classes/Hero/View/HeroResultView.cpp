#include "Hero/View/HeroResultView.h"

void HeroResultView::pushData(const Tovin::HeroData& record, int newXp) {
    if (m_rows.size() >= kRowCount || !record.getData()) return;
    m_rows.push_back(Row{record, newXp});
}
