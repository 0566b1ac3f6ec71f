# Engine: no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/StockNoteCheck.cpp ${CMAKE_CURRENT_LIST_DIR}/StockNoteCheck.h
  ${CMAKE_CURRENT_LIST_DIR}/WarehouseKinds.cpp ${CMAKE_CURRENT_LIST_DIR}/WarehouseKinds.h
)
