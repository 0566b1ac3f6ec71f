#pragma once
// The windows of the category design, as data.
#include "client/masterdata/PageDescription.h"

namespace CategoryDescriptions {

CategoryDescription suppliers();    // "厂商资料", TForm6
CategoryDescription customers();    // "客户资料", TForm7
CategoryDescription warehouses();   // "仓库资料", TForm8
CategoryDescription departments();  // "部门资料", TForm12
CategoryDescription employees();    // "员工资料", TForm14
CategoryDescription brands();       // "品牌资料", TForm13
CategoryDescription otherData();    // "其他资料", TForm11

QList<CategoryDescription> all();

}  // namespace CategoryDescriptions
