# Engine: no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SettlementAllocation.cpp ${CMAKE_CURRENT_LIST_DIR}/SettlementAllocation.h
  ${CMAKE_CURRENT_LIST_DIR}/SettlementKinds.cpp ${CMAKE_CURRENT_LIST_DIR}/SettlementKinds.h
  ${CMAKE_CURRENT_LIST_DIR}/SettlementService.cpp ${CMAKE_CURRENT_LIST_DIR}/SettlementService.h
  ${CMAKE_CURRENT_LIST_DIR}/SettlementTerms.cpp ${CMAKE_CURRENT_LIST_DIR}/SettlementTerms.h
)
