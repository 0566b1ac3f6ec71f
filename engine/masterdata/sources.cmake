# Engine: no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GoodsService.cpp ${CMAKE_CURRENT_LIST_DIR}/GoodsService.h
)
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MasterCaptions.cpp ${CMAKE_CURRENT_LIST_DIR}/MasterCaptions.h
)
