# Engine: the pivot services; no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PivotCriteria.h
  ${CMAKE_CURRENT_LIST_DIR}/PivotFamily.cpp ${CMAKE_CURRENT_LIST_DIR}/PivotFamily.h
  ${CMAKE_CURRENT_LIST_DIR}/PivotResult.cpp ${CMAKE_CURRENT_LIST_DIR}/PivotResult.h
  ${CMAKE_CURRENT_LIST_DIR}/PivotService.cpp ${CMAKE_CURRENT_LIST_DIR}/PivotService.h
  ${CMAKE_CURRENT_LIST_DIR}/TopGoods.cpp ${CMAKE_CURRENT_LIST_DIR}/TopGoods.h
)
# Windows.
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PivotReportDescription.cpp ${CMAKE_CURRENT_LIST_DIR}/PivotReportDescription.h
  ${CMAKE_CURRENT_LIST_DIR}/PivotResultModel.cpp ${CMAKE_CURRENT_LIST_DIR}/PivotResultModel.h
  ${CMAKE_CURRENT_LIST_DIR}/PivotReportWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/PivotReportWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/RegisterReportWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReportCommandLine.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportCommandLine.h
  ${CMAKE_CURRENT_LIST_DIR}/ReportExport.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportExport.h
  ${CMAKE_CURRENT_LIST_DIR}/TopGoodsChart.cpp ${CMAKE_CURRENT_LIST_DIR}/TopGoodsChart.h
)
