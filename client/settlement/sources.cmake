# Engine: the allocation, the settlement hooks and kinds; no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SettlementAllocation.cpp ${CMAKE_CURRENT_LIST_DIR}/SettlementAllocation.h
  ${CMAKE_CURRENT_LIST_DIR}/SettlementKinds.cpp ${CMAKE_CURRENT_LIST_DIR}/SettlementKinds.h
  ${CMAKE_CURRENT_LIST_DIR}/SettlementService.cpp ${CMAKE_CURRENT_LIST_DIR}/SettlementService.h
  ${CMAKE_CURRENT_LIST_DIR}/SettlementTerms.cpp ${CMAKE_CURRENT_LIST_DIR}/SettlementTerms.h
)
# Windows.
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AllocationLinesPanel.cpp ${CMAKE_CURRENT_LIST_DIR}/AllocationLinesPanel.h
  ${CMAKE_CURRENT_LIST_DIR}/OpenDocumentsList.cpp ${CMAKE_CURRENT_LIST_DIR}/OpenDocumentsList.h
  ${CMAKE_CURRENT_LIST_DIR}/RegisterSettlementWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettlementDocuments.cpp ${CMAKE_CURRENT_LIST_DIR}/SettlementDocuments.h
)
