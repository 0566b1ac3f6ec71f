# Windows.
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AllocationLinesPanel.cpp ${CMAKE_CURRENT_LIST_DIR}/AllocationLinesPanel.h
  ${CMAKE_CURRENT_LIST_DIR}/OpenDocumentsList.cpp ${CMAKE_CURRENT_LIST_DIR}/OpenDocumentsList.h
  ${CMAKE_CURRENT_LIST_DIR}/RegisterSettlementWindows.cpp ${CMAKE_CURRENT_LIST_DIR}/SettlementWindows.h
  ${CMAKE_CURRENT_LIST_DIR}/SettlementDocuments.cpp ${CMAKE_CURRENT_LIST_DIR}/SettlementDocuments.h
)
