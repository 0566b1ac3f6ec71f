# Windows.
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RegisterWarehouseWindows.cpp ${CMAKE_CURRENT_LIST_DIR}/WarehouseWindows.h
  ${CMAKE_CURRENT_LIST_DIR}/WarehouseDocuments.cpp ${CMAKE_CURRENT_LIST_DIR}/WarehouseDocuments.h
)
