# Windows.
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DrillDownList.cpp ${CMAKE_CURRENT_LIST_DIR}/DrillDownList.h
  ${CMAKE_CURRENT_LIST_DIR}/DrillDownModel.cpp ${CMAKE_CURRENT_LIST_DIR}/DrillDownModel.h
  ${CMAKE_CURRENT_LIST_DIR}/PivotReportDescription.cpp ${CMAKE_CURRENT_LIST_DIR}/PivotReportDescription.h
  ${CMAKE_CURRENT_LIST_DIR}/PivotReportWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/PivotReportWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/PivotResultModel.cpp ${CMAKE_CURRENT_LIST_DIR}/PivotResultModel.h
  ${CMAKE_CURRENT_LIST_DIR}/RegisterReportWindows.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportWindows.h
  ${CMAKE_CURRENT_LIST_DIR}/ReportCommandLine.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportCommandLine.h
  ${CMAKE_CURRENT_LIST_DIR}/ReportExport.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportExport.h
  ${CMAKE_CURRENT_LIST_DIR}/TopGoodsChart.cpp ${CMAKE_CURRENT_LIST_DIR}/TopGoodsChart.h
)
