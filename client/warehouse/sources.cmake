# Engine: the warehouse kinds the services run.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/StockNoteCheck.cpp ${CMAKE_CURRENT_LIST_DIR}/StockNoteCheck.h
  ${CMAKE_CURRENT_LIST_DIR}/WarehouseKinds.cpp ${CMAKE_CURRENT_LIST_DIR}/WarehouseKinds.h
)
# Windows.
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RegisterWarehouseWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WarehouseDocuments.cpp ${CMAKE_CURRENT_LIST_DIR}/WarehouseDocuments.h
)
