# Engine: no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PivotCriteria.h
  ${CMAKE_CURRENT_LIST_DIR}/PivotDrillDown.cpp ${CMAKE_CURRENT_LIST_DIR}/PivotDrillDown.h
  ${CMAKE_CURRENT_LIST_DIR}/PivotFamily.cpp ${CMAKE_CURRENT_LIST_DIR}/PivotFamily.h
  ${CMAKE_CURRENT_LIST_DIR}/PivotHeaderFilter.cpp ${CMAKE_CURRENT_LIST_DIR}/PivotHeaderFilter.h
  ${CMAKE_CURRENT_LIST_DIR}/PivotResult.cpp ${CMAKE_CURRENT_LIST_DIR}/PivotResult.h
  ${CMAKE_CURRENT_LIST_DIR}/PivotService.cpp ${CMAKE_CURRENT_LIST_DIR}/PivotService.h
  ${CMAKE_CURRENT_LIST_DIR}/TopGoods.cpp ${CMAKE_CURRENT_LIST_DIR}/TopGoods.h
)
